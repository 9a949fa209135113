// Slices of lists and texts, with Python's bounds; a step of 0 counts as 1.
#include <string.h>

#include "runtime/early/early_runtime.h"

// The positions first, first + step, ... Counting them beforehand keeps a huge step from
// overflowing.
typedef struct {
  int64_t first;
  int64_t step;
  int64_t count;
} Positions;

// A bound lies between `lowest` and `lowest + length`.
static int64_t slice_bound(OldVal bound, int64_t if_absent, int64_t lowest, int64_t length) {
  if (bound.tag == kOldNull) return if_absent;
  int64_t position = early_rt_as_int(bound);
  if (position < 0) position += length;
  if (position < lowest) return lowest;
  return position > lowest + length ? lowest + length : position;
}

static Positions choose_positions(int64_t length, OldVal start, OldVal stop, int64_t step) {
  Positions chosen = {0, step == 0 ? 1 : step, 0};
  if (chosen.step > 0) {
    chosen.first = slice_bound(start, 0, 0, length);
    const int64_t last = slice_bound(stop, length, 0, length) - 1;
    if (chosen.first <= last) chosen.count = (last - chosen.first) / chosen.step + 1;
  } else {
    chosen.first = slice_bound(start, length - 1, -1, length);
    const int64_t last = slice_bound(stop, -1, -1, length) + 1;
    if (chosen.first >= last) chosen.count = (last - chosen.first) / chosen.step + 1;
  }
  return chosen;
}

static OldVal slice_list(const OldList* list, Positions chosen) {
  const OldVal slice = early_rt_list_new();
  for (int64_t i = 0; i < chosen.count; i++) {
    early_rt_arrappend(slice, list->items[chosen.first + i * chosen.step]);
  }
  return slice;
}

static OldVal slice_text(const char* text, Positions chosen) {
  // No character is chosen twice, so the slice fits in a copy of the text.
  const OldVal slice = early_v_str(text);
  char* end = slice.s;
  for (int64_t i = 0; i < chosen.count; i++) {
    const char* character = text + early_rt_utf8_offset(text, chosen.first + i * chosen.step);
    const size_t size = (size_t)early_rt_utf8_offset(character, 1);
    memcpy(end, character, size);
    end += size;
  }
  *end = '\0';
  return slice;
}

OldVal early_rt_slice(OldVal value, OldVal start, OldVal stop, OldVal step) {
  if (value.tag != kOldList && value.tag != kOldStr) return early_v_null();
  const int64_t length = early_rt_len(value).i;
  const Positions chosen = choose_positions(length, start, stop, early_rt_as_int(step));
  if (value.tag == kOldList) return slice_list(value.p, chosen);
  return slice_text(early_rt_cstr_of(value), chosen);
}
