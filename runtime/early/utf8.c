// Counting and decoding the characters of a UTF-8 text.
#include "runtime/early/early_runtime.h"

static int starts_character(char byte) { return (byte & 0xC0) != 0x80; }

int64_t early_rt_utf8_len(const char* text) { return early_rt_utf8_byte_to_char(text, INT64_MAX); }

int64_t early_rt_utf8_offset(const char* text, int64_t index) {
  const char* at = text;
  for (int64_t seen = 0; *at; at++) {
    if (starts_character(*at) && seen++ == index) break;
  }
  return at - text;
}

int64_t early_rt_utf8_byte_to_char(const char* text, int64_t count) {
  int64_t characters = 0;
  for (; count > 0 && *text; count--) characters += starts_character(*text++);
  return characters;
}

// A sequence that the end of the text cuts short is decoded as if its missing bits were zero.
OldVal early_rt_ord(OldVal value) {
  const unsigned char* at = (const unsigned char*)early_rt_cstr_of(value);
  const int lead = *at++;
  if (lead < 0x80) return early_v_int(lead);

  const int continuations = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : 3;
  int code_point = lead & (0x3F >> continuations);
  for (int i = 0; i < continuations; i++) {
    code_point <<= 6;
    if (*at) code_point |= *at++ & 0x3F;
  }
  return early_v_int(code_point);
}
