// Strings: UTF-8 bytes that never change, counted, indexed and cut by code point. Malformed text is
// let through, and a character is then whatever starts with a byte that is no continuation.
#include "runtime/native2/errors.h"
#include "runtime/native2/heap.h"
#include "runtime/native2/system.h"

namespace orvik::native2 {
namespace {

constexpr int64_t kLastCodePoint = 0x10FFFF;
constexpr int kContinuationBits = 6;
constexpr int kContinuationMask = 0x3F;
constexpr int kContinuationTag = 0x80;
constexpr int kLongestCharacter = 4;

bool is_continuation(char byte) { return (byte & 0xC0) == kContinuationTag; }

// The length that a first byte announces: 0 for ASCII, and 1 for a continuation.
int leading_ones(char byte) { return std::countl_one(static_cast<uint8_t>(byte)); }

char* copy_bytes(char* to, const char* from, size_t count) {
  size_t done = 0;
  for (; done + sizeof(Value) <= count; done += sizeof(Value)) {
    __builtin_memcpy(to + done, from + done, sizeof(Value));
  }
  for (; done < count; ++done) to[done] = from[done];
  return to + count;
}

char* allocate_string(size_t length) {
  auto* text = static_cast<char*>(rt2_alloc(length, Kind::kString));
  text[length] = '\0';
  return text;
}

const char* copy_string(const char* bytes, size_t length) {
  char* text = allocate_string(length);
  keep_alive(bytes);
  copy_bytes(text, bytes, length);
  return text;
}

// The number of code points, then the offset of each, then the offset of the terminator.
int64_t* build_code_point_table(const char* text, bool on_heap) {
  const int64_t count = rt2_str_len(text);
  const size_t bytes = (count + 2) * sizeof(int64_t);
  // The collector never looks at a literal's slot, so that table must not be its to free.
  auto* table = static_cast<int64_t*>(on_heap ? rt2_alloc(bytes, Kind::kRaw) : map_memory(bytes));
  keep_alive(text);
  if (!table) rt2_fatal(kOutOfMemory);

  int64_t* entry = table;
  *entry++ = count;
  int64_t offset = 0;
  for (; text[offset]; ++offset) {
    if (!is_continuation(text[offset])) *entry++ = offset;
  }
  *entry = offset;
  return table;
}

const int64_t* code_point_table(const char* text) {
  Rt2Header* block = rt2_find_block(to_value(text));
  char* slot = block ? string_slot(block) : const_cast<char*>(text) + __rt_strlen(text) + 1;
  if (!read_slot(slot)) write_slot(slot, to_value(build_code_point_table(text, block != nullptr)));
  return from_value<int64_t>(read_slot(slot));
}

int64_t clamp(int64_t number, int64_t low, int64_t high) {
  return number < low ? low : number > high ? high : number;
}

}  // namespace

size_t __rt_strlen(const char* text) {
  size_t length = 0;
  while (text[length]) ++length;
  return length;
}

const char* rt2_str_new(const char* text) { return copy_string(text, __rt_strlen(text)); }

const char* rt2_str_concat(const char* left, const char* right) {
  const size_t left_length = __rt_strlen(left), right_length = __rt_strlen(right);
  char* text = allocate_string(left_length + right_length);
  keep_alive(left);
  keep_alive(right);
  copy_bytes(copy_bytes(text, left, left_length), right, right_length);
  return text;
}

int64_t rt2_str_len(const char* text) {
  int64_t count = 0;
  for (; *text; ++text) count += !is_continuation(*text);
  return count;
}

int64_t rt2_str_eq(const char* left, const char* right) { return rt2_str_cmp(left, right) == 0; }

int64_t rt2_str_cmp(const char* left, const char* right) {
  for (; *left == *right; ++left, ++right) {
    if (*left == '\0') return 0;
  }
  return static_cast<uint8_t>(*left) < static_cast<uint8_t>(*right) ? -1 : 1;
}

int64_t rt2_ord(const char* text) {
  const auto first = static_cast<uint8_t>(*text);
  if (first == 0) rt2_fatal(kOrdOfEmptyString);
  const int length = leading_ones(*text);
  if (length < 2 || length > kLongestCharacter) return first;

  int64_t code_point = first & (0xFF >> length);
  for (int i = 1; i < length; ++i) {
    if (!is_continuation(text[i])) return first;
    code_point = code_point << kContinuationBits | (text[i] & kContinuationMask);
  }
  return code_point;
}

char* rt2_chr(int64_t code_point, char* buffer) {
  if (code_point < 0 || code_point > kLastCodePoint) rt2_fatal(kCodePointOutOfRange);
  static constexpr uint8_t kFirstByteTags[] = {0x00, 0xC0, 0xE0, 0xF0};
  const int continuations = (code_point >= 0x80) + (code_point >= 0x800) + (code_point >= 0x10000);
  for (int i = continuations; i > 0; --i, code_point >>= kContinuationBits) {
    buffer[i] = static_cast<char>(kContinuationTag | (code_point & kContinuationMask));
  }
  buffer[0] = static_cast<char>(kFirstByteTags[continuations] | code_point);
  buffer[continuations + 1] = '\0';
  return buffer;
}

const char* rt2_str_index(const char* text, int64_t index) {
  if (index < 0) index += rt2_str_len(text);
  for (; *text && index >= 0; ++text) {
    if (is_continuation(*text) || index-- > 0) continue;
    // The last character may be cut short, and the terminator is no part of it.
    const int64_t announced = clamp(leading_ones(*text), 1, kLongestCharacter);
    int64_t length = 1;
    while (length < announced && text[length]) ++length;
    return copy_string(text, length);
  }
  rt2_fatal(kStringIndexOutOfRange);
}

const char* rt2_strcut(const char* text, int64_t start, int64_t end) {
  const int64_t* table = code_point_table(text);
  const int64_t count = table[0];
  const int64_t* offsets = table + 1;
  start = clamp(start, 0, count);
  end = clamp(end, start, count);
  return copy_string(text + offsets[start], offsets[end] - offsets[start]);
}

}  // namespace orvik::native2
