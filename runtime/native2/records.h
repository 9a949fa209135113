// The memory that the second native runtime shares with generated code. Every size and offset here
// is part of the contract between the two.
//
// A value is one untagged word: an integer, the bits of a double, or the address of a payload.
// Nothing says which, so the collector keeps every block that any word it scans points into.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvik::native2 {

using Value = uint64_t;

inline Value to_value(const void* address) { return reinterpret_cast<Value>(address); }

template <typename T>
T* from_value(Value value) {
  return reinterpret_cast<T*>(value);
}

enum class Kind : uint8_t { kRaw, kList, kString, kDict };

// What stands in front of every payload.
struct Rt2Header {
  static constexpr uint64_t kFreeBit = 1;
  static constexpr uint64_t kMarkBit = uint64_t{1} << 63;

  uint64_t size_free;  // The size with the header, a multiple of 16, and kFreeBit.
  uint64_t kind_mark;  // The Kind, and kMarkBit in a large block; in a free block, the next one.

  size_t size() const { return size_free & ~kFreeBit; }
  bool is_free() const { return size_free & kFreeBit; }
  bool is_marked() const { return kind_mark & kMarkBit; }
  // The low byte of a free block's link is a multiple of 16, so it is no list, string or dict.
  Kind kind() const { return static_cast<Kind>(kind_mark); }
  Rt2Header* next_free() const { return from_value<Rt2Header>(kind_mark); }

  char* begin() { return reinterpret_cast<char*>(this); }
  char* end() { return begin() + size(); }
  bool contains(Value address) const { return address - to_value(this) < size(); }

  template <typename T = char>
  T* payload() {
    return reinterpret_cast<T*>(this + 1);
  }
};

// A string is its UTF-8 bytes, a zero byte, and an unaligned slot for the address of its table of
// code points, which is null until the string is first cut. Literals have the same shape.
inline constexpr size_t kStringExtraBytes = 1 + sizeof(Value);

struct Rt2List {
  int64_t count;
  int64_t capacity;
  Value* items;
};

// A raw block, so it does not keep what it iterates alive.
struct Rt2ListIterator {
  Value list;
  int64_t position;
};

enum class SlotState : uint64_t { kEmpty, kUsed, kDeleted };

struct Rt2DictSlot {
  Value key;
  Value value;
  SlotState state;
};

struct Rt2Dict {
  int64_t count;
  int64_t capacity;  // A power of two.
  Rt2DictSlot* slots;
};

// An unsigned integer modulo 2^1280, lowest limb first.
struct Rt2BigInt {
  static constexpr size_t kLimbs = 20;
  uint64_t limbs[kLimbs];
};

inline constexpr size_t kMaxSegments = 512;
inline constexpr size_t kMaxLargeBlocks = 4096;
inline constexpr size_t MARK_STACK_BYTES = 0x400000;  // A fatal message tells users this name.

// The start of the program's .data section. The program's global slots follow it.
struct Rt2State {
  char* segments[kMaxSegments];
  size_t segment_count;
  Rt2Header* free_list;
  char* newest_segment;
  char* bump;
  char* bump_end;
  Rt2Header** mark_stack;
  Rt2Header** mark_top;
  size_t mark_capacity;  // In bytes.
  const Value* stack_base;
  uint64_t total_bytes;  // Of all blocks ever handed out from segments.
  uint32_t line;         // Stored by generated code before each statement.
  uint32_t unused[3];
  Rt2Header* large_blocks[kMaxLargeBlocks];  // In order of address.
  size_t large_count;
};

static_assert(sizeof(Rt2Header) == 16 && sizeof(Rt2ListIterator) == 16);
static_assert(sizeof(Rt2List) == 24 && sizeof(Rt2Dict) == 24 && sizeof(Rt2DictSlot) == 24);
static_assert(offsetof(Rt2State, segment_count) == 4096);
static_assert(offsetof(Rt2State, free_list) == 4104);
static_assert(offsetof(Rt2State, newest_segment) == 4112);
static_assert(offsetof(Rt2State, bump) == 4120);
static_assert(offsetof(Rt2State, bump_end) == 4128);
static_assert(offsetof(Rt2State, mark_stack) == 4136);
static_assert(offsetof(Rt2State, mark_top) == 4144);
static_assert(offsetof(Rt2State, mark_capacity) == 4152);
static_assert(offsetof(Rt2State, stack_base) == 4160);
static_assert(offsetof(Rt2State, total_bytes) == 4168);
static_assert(offsetof(Rt2State, line) == 4176);
static_assert(offsetof(Rt2State, large_blocks) == 4192);
static_assert(offsetof(Rt2State, large_count) == 36960);
static_assert(sizeof(Rt2State) == 36968);

}  // namespace orvik::native2
