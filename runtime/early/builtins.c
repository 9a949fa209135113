// The built-in functions on numbers and texts. Positions in a text count characters.
#include <stdlib.h>
#include <string.h>

#include "runtime/early/early_runtime.h"

OldVal early_rt_type(OldVal value) {
  switch (value.tag) {
    case kOldNull: return early_v_str("null");
    case kOldInt: return early_v_str("int");
    case kOldFloat: return early_v_str("float");
    case kOldBool: return early_v_str("bool");
    case kOldList: return early_v_str("list");
    case kOldDict: return early_v_str("dict");
    case kOldFn: return early_v_str("fn");
    default: return early_v_str("str");
  }
}

OldVal early_rt_abs(OldVal value) {
  if (value.tag == kOldFloat) return value.f < 0.0 ? early_rt_neg(value) : value;
  return early_rt_as_int(value) < 0 ? early_rt_neg(value) : early_rt_to_int(value);
}

OldVal early_rt_to_int(OldVal value) { return early_v_int(early_rt_as_int(value)); }
OldVal early_rt_to_float(OldVal value) { return early_v_float(early_rt_as_float(value)); }

static int is_blank(char byte) { return byte == ' ' || byte == '\t'; }

OldVal early_rt_trim(OldVal value) {
  const char* text = early_rt_cstr_of(value);
  while (is_blank(*text)) text++;
  size_t length = strlen(text);
  while (length > 0 && is_blank(text[length - 1])) length--;
  return early_v_str_of_bytes(text, length);
}

// Unlike a slice's, a negative bound does not count from the end.
static size_t cut_offset(const char* text, OldVal bound) {
  const int64_t index = early_rt_as_int(bound);
  return (size_t)early_rt_utf8_offset(text, index < 0 ? 0 : index);
}

OldVal early_rt_strcut(OldVal value, OldVal start, OldVal end) {
  const char* text = early_rt_cstr_of(value);
  const size_t from = cut_offset(text, start), to = cut_offset(text, end);
  return early_v_str_of_bytes(text + from, to > from ? to - from : 0);
}

// Here and in early_rt_split the first text is a copy, since two numbers share one buffer.
OldVal early_rt_strfind(OldVal value, OldVal needle) {
  char* text = early_rt_repr(value, 0);
  const char* found = strstr(text, early_rt_cstr_of(needle));
  const int64_t index = found ? early_rt_utf8_byte_to_char(text, found - text) : -1;
  free(text);
  return early_v_int(index);
}

OldVal early_rt_split(OldVal value, OldVal separator) {
  char* text = early_rt_repr(value, 0);
  const char* mark = early_rt_cstr_of(separator);
  const OldVal pieces = early_rt_list_new();
  const char* rest = text;
  for (const char* found; *mark && (found = strstr(rest, mark)); rest = found + strlen(mark)) {
    early_rt_arrappend(pieces, early_v_str_of_bytes(rest, (size_t)(found - rest)));
  }
  early_rt_arrappend(pieces, early_v_str(rest));
  free(text);
  return pieces;
}

OldVal early_rt_lines(OldVal value) {
  const OldVal lines = early_rt_list_new();
  const char* line = early_rt_cstr_of(value);
  for (;;) {
    const char* end = line + strcspn(line, "\n");
    size_t length = (size_t)(end - line);
    if (length > 0 && end[-1] == '\r') length--;
    // What follows the last line feed is a line only when it holds something.
    if (*end || length > 0) early_rt_arrappend(lines, early_v_str_of_bytes(line, length));
    if (!*end) return lines;
    line = end + 1;
  }
}
