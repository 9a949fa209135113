// The inside of the heap, for the runtime's own files.
//
// A segment is filled from its start with one block after another, and a size of zero ends them.
// The segments lie side by side in one reservation, so a subtraction tells whether a word points
// into any of them, and a bitmap of block starts tells into which block. The collector marks these
// blocks in a second bitmap, and so leaves the blocks that it keeps untouched. A block that is
// larger than a segment is a mapping of its own, and is marked in its header.
#pragma once

#include <bit>

#include "runtime/native2/runtime.h"

namespace orvik::native2 {

inline constexpr size_t kSegmentBytes = RT2_SEGMENT_BYTES;
inline constexpr size_t kReservedBytes = kMaxSegments * kSegmentBytes;
inline constexpr size_t kBlockAlignment = 16;
inline constexpr size_t kSmallestBlock = 32;

// One bit for each place in the segments where a block can start.
class PlaceBits {
 public:
  static constexpr size_t kBitmapBytes = kReservedBytes / kBlockAlignment / 8;
  static constexpr size_t kWordBits = 64;
  static constexpr size_t kSegmentWords = kSegmentBytes / kBlockAlignment / kWordBits;

  PlaceBits() = default;
  PlaceBits(char* origin, uint64_t* bitmap) : origin_(origin), bitmap_(bitmap) {}

  char* origin() const { return origin_; }

  bool has(const void* block) const { return word_of(block) & bit_of(block); }
  void add(const void* block) { word_of(block) |= bit_of(block); }
  void remove(const void* block) { word_of(block) &= ~bit_of(block); }

  // The nearest start at or before `address`. There is one, since every segment begins with one.
  Rt2Header* last_up_to(const void* address) const {
    const uint64_t* word = &word_of(address);
    uint64_t bits = *word & (bit_of(address) * 2 - 1);
    while (bits == 0) bits = *--word;
    const size_t place = (word - bitmap_) * kWordBits + (kWordBits - 1 - std::countl_zero(bits));
    return reinterpret_cast<Rt2Header*>(origin_ + place * kBlockAlignment);
  }

  // The words that cover one segment, for the collector's sweep.
  uint64_t* segment_words(size_t segment) const { return bitmap_ + segment * kSegmentWords; }

 private:
  size_t place_of(const void* at) const {
    return (to_value(at) - to_value(origin_)) / kBlockAlignment;
  }
  uint64_t& word_of(const void* at) const { return bitmap_[place_of(at) / kWordBits]; }
  uint64_t bit_of(const void* at) const { return uint64_t{1} << place_of(at) % kWordBits; }

  char* origin_ = nullptr;
  uint64_t* bitmap_ = nullptr;
};

// Where the blocks start, and which of them the collector has found alive. A collection leaves no
// marks behind.
extern PlaceBits block_starts, block_marks;

inline bool in_segments(Value address) {
  return address - to_value(block_starts.origin()) < rt2_state.segment_count * kSegmentBytes;
}

// The large block that contains `address`, or null.
Rt2Header* find_large_block(Value address);

// What rt2_find_block returns, with the common case in line.
inline Rt2Header* find_block(Value address) {
  if (!in_segments(address)) return rt2_state.large_count ? find_large_block(address) : nullptr;
  Rt2Header* nearest = block_starts.last_up_to(from_value<void>(address));
  return nearest->contains(address) ? nearest : nullptr;
}

inline Rt2Header* block_at(char* address) { return reinterpret_cast<Rt2Header*>(address); }

// The slot behind the terminator of a heap string, found without reading the whole string. Null
// while the string has no terminator yet.
char* string_slot(Rt2Header* block);

inline Value read_slot(const char* slot) {
  Value value;
  __builtin_memcpy(&value, slot, sizeof value);
  return value;
}

inline void write_slot(char* slot, Value value) { __builtin_memcpy(slot, &value, sizeof value); }

// A raw block for `count` items, or the fatal error when no memory could hold them.
void* allocate_items(int64_t count, size_t item_bytes);

template <typename T>
T* allocate_array(int64_t count) {
  return static_cast<T*>(allocate_items(count, sizeof(T)));
}

// Keeps `address` itself where the collector looks, up to this point. Without it the optimiser is
// free to carry only something derived from it across an allocation, such as the end of an array.
inline void keep_alive(const void* address) { asm volatile("" : : "r"(address) : "memory"); }

template <typename T>
T* allocate_record(Kind kind, const T& contents) {
  auto* record = static_cast<T*>(rt2_alloc(sizeof(T), kind));
  *record = contents;
  return record;
}

}  // namespace orvik::native2
