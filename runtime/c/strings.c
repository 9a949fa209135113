// The operations on strings. None changes its arguments, and what is no string reads as "".
#include "runtime/c/internal.h"

enum { kMaxRepeatedSize = 200000000 };

Val rt_str_repeat(const char* text, int64_t count) {
  const size_t size = RT_HEAD(text)->size;
  if (count <= 0 || size == 0) return v_str("");
  if ((double)count * (double)size > kMaxRepeatedSize) rt_abort("内存不足：字符串重复结果过大");
  const size_t total = size * (size_t)count;
  Val repeated = rt_string_new(total);
  for (size_t done = 0; done < total; done += size) memcpy(repeated.s + done, text, size);
  return repeated;
}

// Unlike strstr, which may measure all of the text first, this costs only the distance searched.
static const char* find_text(const char* from, const char* end, const char* needle) {
  const size_t size = RT_HEAD(needle)->size;
  if (size == 0) return from;
  for (; (size_t)(end - from) >= size; from++) {
    from = memchr(from, needle[0], end - from - size + 1);
    if (!from || memcmp(from, needle, size) == 0) return from;
  }
  return NULL;
}

Val rt_str_replace(const char* text, const char* old_text, const char* new_text) {
  TextBuf b;
  rt_sb_init(&b);
  const char *end = text + RT_HEAD(text)->size, *found;
  while (*old_text && (found = find_text(text, end, old_text))) {
    rt_sb_put(&b, text, found - text);
    rt_sb_puts(&b, new_text);
    text = found + RT_HEAD(old_text)->size;
  }
  rt_sb_puts(&b, text);
  return rt_sb_finish(&b);
}

Val rt_len(Val v) {
  if (v.t == V_STR) return v_int(rt_utf8_count(rt_text_of(&v)));
  if (v.t != V_ARR && v.t != V_DICT) rt_abort("len 需要字符串、数组或字典");
  const int64_t slots = v.a ? v.a->n : 0;
  return v_int(v.t == V_DICT ? slots / 2 : slots);
}

Val rt_strcut(Val text, Val start, Val end) {
  const char* s = rt_text_of(&text);
  const int64_t first = RT_AS_INT(start), last = RT_AS_INT(end);
  if (first >= last) return rt_string_of(s, 0);
  const size_t from = rt_utf8_offset(s, first);
  return rt_string_of(s + from, rt_utf8_offset(s, last) - from);
}

Val rt_strfind(Val text, Val needle, Val start) {
  const char* s = rt_text_of(&text);
  int64_t skipped = RT_AS_INT(start);
  if (skipped < 0) skipped = 0;
  if (skipped > 0 && skipped > rt_utf8_count(s)) return v_int(-1);
  const char* from = s + rt_utf8_offset(s, skipped);
  const char* found = find_text(from, s + RT_HEAD(s)->size, rt_text_of(&needle));
  if (!found) return v_int(-1);
  return v_int(skipped + (RT_HEAD(s)->ascii ? found - from : rt_utf8_len_range(from, found)));
}

Val rt_strpad(Val text, Val width, Val fill) {
  const char* s = rt_text_of(&text);
  const size_t size = RT_HEAD(s)->size;
  const int64_t total = rt_as_int(width);
  if (total <= (int64_t)size) return rt_string_of(s, size);
  if (total > INT32_MAX) rt_out_of_memory();
  const char pad = rt_text_of(&fill)[0];
  const size_t missing = (size_t)total - size;
  Val padded = rt_string_new((size_t)total);
  memset(padded.s, pad ? pad : ' ', missing);
  memcpy(padded.s + missing, s, size);
  return padded;
}

Val rtmi_trim(Val text) {
  const char* start = rt_text_of(&text);
  const char* end = start + RT_HEAD(start)->size;
  while (RT_IS_BLANK(*start)) start++;
  while (end > start && RT_IS_BLANK(end[-1])) end--;
  return rt_string_of(start, end - start);
}

// Moves the letters of the ASCII alphabet that begins at `from` to the one that begins at `to`. A
// short result is made as other short texts are, so that it may be shared.
static Val change_case(const char* text, char from, char to) {
  const size_t size = RT_HEAD(text)->size;
  char room[kMaxShortText + 1];
  const Val changed = size <= kMaxShortText ? v_null() : rt_string_new(size);
  char* out = changed.t == V_STR ? changed.s : room;
  for (size_t i = 0; i < size; i++) {
    const char c = text[i];
    out[i] = (char)(c >= from && c <= from + ('z' - 'a') ? c - from + to : c);
  }
  return changed.t == V_STR ? changed : rt_string_of(room, size);
}

// A character of ASCII, which is what a walk through a text hands out, changes without a copy.
static inline Val case_changed(Val value, char from, char to) {
  const char* text = rt_text_of(&value);
  const char c = text[0];
  if (RT_HEAD(text)->size != 1 || (uint8_t)c >= kAsciiCount) return change_case(text, from, to);
  value.t = V_STR;
  value.s = rt_tiny_texts[(uint8_t)(c >= from && c <= from + ('z' - 'a') ? c - from + to : c)].text;
  return value;
}

Val rt_upper(Val text) { return case_changed(text, 'a', 'A'); }
Val rt_lower(Val text) { return case_changed(text, 'A', 'a'); }
