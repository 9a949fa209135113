// Counting and finding the characters of a text.
//
// Texts are not validated. A count takes every byte that is no continuation byte, and a walk steps
// by the length that each first byte announces, but never past the end.
//
// An ASCII text needs no walk. A long one keeps a cursor where its last walk ended, so that moving
// through it costs the distance moved, in either direction and whatever other texts are in use.
#include "runtime/c/internal.h"

#define SEQUENCE_SIZE(c) \
  ((uint8_t)(c) < 0xC0 ? 1 : (uint8_t)(c) < 0xE0 ? 2 : (uint8_t)(c) < 0xF0 ? 3 : 4)

enum { kLongestSequence = 4 };

static volatile int32_t g_rt_lock_cursors;

int64_t rt_utf8_len_range(const char* start, const char* end) {
  int64_t count = 0;
  for (; start && start < end; start++) count += !RT_IS_CONTINUATION(*start);
  return count;
}

int64_t rt_utf8_len(const char* text) {
  return text ? rt_utf8_len_range(text, text + strlen(text)) : 0;
}

int64_t rt_utf8_count(const char* text) {
  TextHead* head = RT_HEAD(text);
  if (head->ascii) return head->size;
  if (head->chars) return head->chars;
  const char* first_wide = text;
  while ((int8_t)*first_wide > 0) first_wide++;
  // Readers of the mark take any of the bytes for a character. A zero byte ends the count, and
  // the bytes after it may be anything.
  head->ascii = (uint32_t)(first_wide - text) == head->size;
  return head->chars = (uint32_t)(first_wide - text + rt_utf8_len(first_wide));
}

// Whether a walk from the start is sure to land on `byte`, because nothing reaches across it.
static bool is_boundary(const char* text, uint32_t byte) {
  for (uint32_t back = 1; back < kLongestSequence && back <= byte; back++) {
    if ((uint32_t)SEQUENCE_SIZE(text[byte - back]) > back) return false;
  }
  return true;
}

static void step_back(const char* text, TextCursor* cursor) {
  uint32_t boundary = cursor->byte - 1;
  while (!is_boundary(text, boundary)) boundary--;
  for (uint32_t byte = boundary; byte < cursor->byte; byte += SEQUENCE_SIZE(text[byte])) {
    cursor->character--;
  }
  cursor->byte = boundary;
}

static void move_cursor(const char* text, TextCursor* cursor, int64_t index) {
  const uint32_t size = RT_HEAD(text)->size;
  if (index < cursor->character / 2) cursor->character = cursor->byte = 0;
  while (cursor->character > index) step_back(text, cursor);
  while (cursor->character < index && cursor->byte < size) {
    cursor->byte += SEQUENCE_SIZE(text[cursor->byte]);
    cursor->character++;
  }
  if (cursor->byte > size) cursor->byte = size;
}

size_t rt_utf8_offset(const char* text, int64_t index) {
  if (index <= 0) return 0;
  const int64_t count = rt_utf8_count(text);
  if (index > count) index = count;
  if (RT_HEAD(text)->ascii) return (size_t)index;

  TextCursor cursor = {0, 0};
  if (!RT_HEAD(text)->in_node) {
    move_cursor(text, &cursor, index);
    return cursor.byte;
  }
  StrNode* node = RT_NODE(text);
  rt_spin_lock(&g_rt_lock_cursors);
  move_cursor(text, &node->cursor, index);
  const size_t byte = node->cursor.byte;
  rt_spin_unlock(&g_rt_lock_cursors);
  return byte;
}

// A sequence that is cut short covers only the bytes that belong to it.
const char* rt_utf8_char_at(const char* text, int64_t index, int* size) {
  const char* start = text + rt_utf8_offset(text, index);
  const size_t left = RT_HEAD(text)->size - (start - text);
  if (index < 0 || index >= rt_utf8_count(text) || left == 0) return NULL;
  *size = SEQUENCE_SIZE(*start);
  if ((size_t)*size > left) *size = (int)left;
  while (*size > 1 && !RT_IS_CONTINUATION(start[*size - 1])) --*size;
  return start;
}
