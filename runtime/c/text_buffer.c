// Building texts: in a buffer that grows, or formatted into one that does not.
#include "runtime/c/internal.h"

enum { kFirstTextCapacity = 64 };

void rt_sb_init(TextBuf* b) {
  b->buf = NULL;
  b->len = b->cap = 0;
}

void rt_sb_grow(TextBuf* b, int64_t more) {
  const int64_t need = b->len + more + 1;
  if (b->cap >= need) return;
  int64_t cap = b->cap ? b->cap * 2 : kFirstTextCapacity;
  while (cap < need) cap *= 2;
  char* moved = cap <= INT32_MAX + (int64_t)1 ? realloc(b->buf, (size_t)cap) : NULL;
  if (!moved) rt_out_of_memory();
  b->buf = moved;
  b->cap = cap;
  b->buf[b->len] = '\0';
}

void rt_sb_put(TextBuf* b, const char* bytes, size_t size) {
  rt_sb_grow(b, (int64_t)size);
  memcpy(b->buf + b->len, bytes, size);
  b->len += (int64_t)size;
  b->buf[b->len] = '\0';
}

void rt_sb_putc(TextBuf* b, int c) {
  rt_sb_grow(b, 1);
  b->buf[b->len++] = (char)c;
  b->buf[b->len] = '\0';
}

void rt_sb_puts(TextBuf* b, const char* text) {
  if (text) rt_sb_put(b, text, strlen(text));
}

Val rt_sb_finish(TextBuf* b) {
  const Val text = v_str(b->buf);
  free(b->buf);
  return text;
}

// The vsnprintf of msvcrt.dll does not end a text that it had to cut.
void rt_vformat(char* out, size_t room, const char* format, va_list values) {
  vsnprintf(out, room, format, values);
  out[room - 1] = '\0';
}

void rt_format(char* out, size_t room, const char* format, ...) {
  va_list values;
  va_start(values, format);
  rt_vformat(out, room, format, values);
  va_end(values);
}
