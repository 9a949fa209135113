// c[i] and c[start:stop:step]. A string goes by characters, and only its indexes may be negative.
#include "runtime/c/internal.h"

Val rt_index_any(Val c, Val index) {
  if (c.t == V_DICT) return rt_dict_get(c, index);
  if (c.t != V_STR) return rt_arr_get(c, index);
  const char* text = rt_text_of(&c);
  const TextHead* head = RT_HEAD(text);
  int64_t i = RT_AS_INT(index);
  // In an ASCII text a character's index is also its byte offset, and the result is a shared text,
  // so no string is made. An index past the end falls through to the abort below.
  if (head->ascii && i >= 0 && i < head->size) {
    Val v;
    v.t = V_STR;
    v.s = rt_tiny_texts[(uint8_t)text[i]].text;
    return v;
  }
  if (i < 0) i += rt_utf8_count(text);
  int size = 0;
  const char* character = rt_utf8_char_at(text, i, &size);
  if (!character) rt_abort("string index out of range");
  return rt_string_of(character, size);
}

static int64_t clamp_bound(int64_t len, int64_t i, int64_t step) {
  // Going down, -1 is the place just before the first element. With a length of 5, -9 becomes -4
  // and then 0 for a positive step, or -1 for a negative one.
  const int64_t lowest = step > 0 ? 0 : -1, highest = step > 0 ? len : len - 1;
  if (i < 0) i += len;
  return i < lowest ? lowest : i > highest ? highest : i;
}

static int64_t rt_slice_start(int64_t len, Val v, int64_t step) {
  if (v.t == V_NULL) return step > 0 ? 0 : len - 1;
  return clamp_bound(len, rt_as_int(v), step);
}

static int64_t rt_slice_stop(int64_t len, Val v, int64_t step) {
  // This -1 must not pass through clamp_bound, which would take it for the last position.
  if (v.t == V_NULL) return step > 0 ? len : -1;
  return clamp_bound(len, rt_as_int(v), step);
}

// Counted rather than walked, because one step past the last position may overflow.
static int64_t count_positions(int64_t first, int64_t stop, int64_t step) {
  // From 0 to 5 by 2 there are (5 - 0 - 1) / 2 + 1 = 3 positions: 0, 2 and 4.
  if (step > 0) return first < stop ? (stop - first - 1) / step + 1 : 0;
  // From 4 down to -1 by -2 there are -4 / -2 + 1 = 3 positions: 4, 2 and 0.
  return first > stop ? (stop - first + 1) / step + 1 : 0;
}

static Val slice_array(const Arr* a, int64_t first, int64_t count, int64_t step) {
  Val slice = rt_array_new(count);
  for (int64_t i = 0; i < count; i++) rt_arr_push_copy(slice.a, a->items + (first + i * step));
  return slice;
}

static Val slice_text(const char* text, int64_t first, int64_t count, int64_t step) {
  // Only here are positions byte offsets that lie side by side, so the slice is one run of bytes.
  if (step == 1 && RT_HEAD(text)->ascii) return rt_string_of(text + first, (size_t)count);
  TextBuf b;
  rt_sb_init(&b);
  for (int64_t i = 0; i < count; i++) {
    int size = 0;
    const char* character = rt_utf8_char_at(text, first + i * step, &size);
    if (!character) break;
    rt_sb_put(&b, character, size);
  }
  return rt_sb_finish(&b);
}

Val rt_slice(Val c, Val start, Val stop, Val step) {
  if (c.t == V_DICT) rt_throw("TypeError", "字典不支持切片");
  if (c.t != V_STR && !RT_IS_ARRAY(c)) rt_throw("TypeError", "切片需要字符串或数组");
  const int64_t stride = step.t == V_NULL ? 1 : rt_as_int(step);
  // count_positions divides by the step, so zero has to be refused before it.
  if (stride == 0) rt_throw("ValueError", "切片 step 不能为 0");

  const int64_t len = rt_len(c).i;
  const int64_t first = rt_slice_start(len, start, stride);
  const int64_t count = count_positions(first, rt_slice_stop(len, stop, stride), stride);
  if (c.t == V_STR) return slice_text(rt_text_of(&c), first, count, stride);
  return slice_array(c.a, first, count, stride);
}
