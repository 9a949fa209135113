// The built-in functions that reach outside the program: files, arguments and print.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include "runtime/early/early_runtime.h"

enum { kFirstReadSize = 4096 };

int64_t g_prog_argc;
char** g_prog_argv;

static char* read_to_end(FILE* file) {
  char* content = NULL;
  size_t length = 0;
  for (int64_t room = kFirstReadSize;; room *= 2) {
    content = early_rt_resize(content, room, 1);
    length += fread(content + length, 1, (size_t)room - length, file);
    if (length < (size_t)room) break;
  }
  content[length] = '\0';
  return content;
}

OldVal early_rt_fileread(OldVal path) {
  FILE* file = fopen(early_rt_cstr_of(path), "rb");
  if (!file) return early_v_null();
  char* content = read_to_end(file);
  const OldVal text = ferror(file) ? early_v_null() : early_v_str(content);
  free(content);
  fclose(file);
  return text;
}

OldVal early_rt_filewrite(OldVal path, OldVal text) {
  FILE* file = fopen(early_rt_cstr_of(path), "wb");
  if (!file) return early_v_int(0);
  const int written = fputs(early_rt_cstr_of(text), file) >= 0;
  const int closed = fclose(file) == 0;
  return early_v_int(written && closed);
}

OldVal early_rt_args(void) {
  const OldVal arguments = early_rt_list_new();
  for (int64_t i = 1; i < g_prog_argc; i++) {
    early_rt_arrappend(arguments, early_v_str(g_prog_argv[i]));
  }
  return arguments;
}

OldVal early_rt_print(int count, ...) {
  va_list values;
  va_start(values, count);
  for (int i = 0; i < count; i++) {
    if (i > 0) putchar(' ');
    fputs(early_rt_cstr_of(va_arg(values, OldVal)), stdout);
  }
  va_end(values);
  putchar('\n');
  return early_v_null();
}
