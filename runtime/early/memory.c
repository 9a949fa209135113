// Allocation that succeeds or ends the program, and the heap texts made with it.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "runtime/early/early_runtime.h"

// An uncaught exception exits with 1.
enum { kLimitExitCode = 2 };

void early_rt_stop(const char* reason) {
  fflush(stdout);
  fprintf(stderr, "Fatal error: %s\n", reason);
  exit(kLimitExitCode);
}

void* early_rt_resize(void* block, int64_t count, size_t element_size) {
  const int fits = (uint64_t)count <= SIZE_MAX / element_size;
  void* resized = fits ? realloc(block, (size_t)count * element_size) : NULL;
  if (!resized) early_rt_stop("out of memory");
  return resized;
}

char* early_rt_copy_bytes(const char* bytes, size_t count) {
  char* copy = early_rt_resize(NULL, (int64_t)count + 1, 1);
  memcpy(copy, bytes, count);
  copy[count] = '\0';
  return copy;
}

char* early_rt_copy_text(const char* text) { return early_rt_copy_bytes(text, strlen(text)); }

char* early_rt_str_append(char* a, const char* b) {
  const size_t a_length = strlen(a), b_length = strlen(b);
  char* joined = early_rt_resize(NULL, (int64_t)a_length + (int64_t)b_length + 1, 1);
  memcpy(joined, a, a_length + 1);
  memcpy(joined + a_length, b, b_length + 1);
  free(a);
  return joined;
}
