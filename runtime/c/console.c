// The standard streams. Every piece is flushed, so output and errors appear in their true order.
#include "runtime/c/internal.h"

enum { kInputLineSize = 4096 };

void rt_write(FILE* stream, const char* text) {
  const size_t size = strlen(text);
  if (os_write_console(stream, text, size)) return;
  fwrite(text, 1, size, stream);
  fflush(stream);
}

void rt_print_cstr(const char* text) {
  if (text) rt_write(stdout, text);
}

void rt_print_sep(void) { rt_write(stdout, " "); }
void rt_print_nl(void) { rt_write(stdout, "\n"); }

void rt_print_val(Val v) {
  TextBuf b;
  rt_sb_init(&b);
  rt_sb_put_value(&b, v);
  rt_write(stdout, b.buf);
  free(b.buf);
}

// Each call has a buffer of its own, so threads may read at once: fgets locks the stream, and a
// console hands out each piece of a line to one call.
static Val read_line(Val prompt, bool with_line_end) {
  char line[kInputLineSize];
  rt_print_cstr(rt_text_of(&prompt));
  const int typed = os_read_console(line, sizeof line);
  const bool read = typed < 0 ? fgets(line, sizeof line, stdin) != NULL : typed > 0;
  size_t size = read ? strcspn(line, "\r\n") : 0;
  if (with_line_end) line[size++] = '\n';
  return rt_string_of(line, size);
}

Val rt_input(Val prompt) { return read_line(prompt, false); }
Val rt_input_line(Val prompt) { return read_line(prompt, true); }

void rt_cls(void) { (void)!system("cls"); }
