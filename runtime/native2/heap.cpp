// Allocation, and finding the block that an address points into.
#include "runtime/native2/heap.h"

#include "runtime/native2/errors.h"
#include "runtime/native2/system.h"

namespace orvik::native2 {

// Without `aligned` the compiler pads an object of this size, and the global slots come next.
[[gnu::section(".rt2.state"), gnu::aligned(8)]] constinit Rt2State rt2_state = {};

constinit PlaceBits block_starts, block_marks;

namespace {

// More than the address space holds, and little enough for sums of sizes not to wrap.
constexpr size_t kImpossibleBytes = size_t{1} << 62;

// The first free block that is big enough, less what is worth splitting off its end.
Rt2Header* take_free_block(size_t size) {
  Rt2Header* previous = nullptr;
  Rt2Header* block = rt2_state.free_list;
  for (; block && block->size() < size; block = block->next_free()) previous = block;
  if (!block) return nullptr;

  Rt2Header* successor = block->next_free();
  if (const size_t surplus = block->size() - size; surplus >= kSmallestBlock) {
    Rt2Header* rest = block_at(block->begin() + size);
    *rest = {surplus | Rt2Header::kFreeBit, to_value(successor)};
    block_starts.add(rest);
    successor = rest;
    block->size_free = size;
  } else {
    block->size_free = block->size();
  }

  if (previous) {
    previous->kind_mark = to_value(successor);
  } else {
    rt2_state.free_list = successor;
  }
  return block;
}

Rt2Header* take_fresh_block(size_t size) {
  if (size > static_cast<size_t>(rt2_state.bump_end - rt2_state.bump)) return nullptr;
  Rt2Header* block = block_at(rt2_state.bump);
  block->size_free = size;
  block_starts.add(block);
  rt2_state.bump += size;
  return block;
}

Rt2Header* find_room(size_t size) {
  Rt2Header* block = take_free_block(size);
  return block ? block : take_fresh_block(size);
}

Rt2Header* allocate_in_segment(size_t size) {
  rt2_state.total_bytes += size;
  if (Rt2Header* block = find_room(size)) return block;
  rt2_collect();
  if (Rt2Header* block = find_room(size)) return block;
  rt2_heap_grow();
  return take_fresh_block(size);
}

// How many large blocks start at or before `address`.
size_t count_large_blocks_up_to(Value address) {
  size_t low = 0, high = rt2_state.large_count;
  while (low < high) {
    const size_t middle = (low + high) / 2;
    if (to_value(rt2_state.large_blocks[middle]) <= address) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

Rt2Header* map_large_block(size_t size) {
  if (rt2_state.large_count == kMaxLargeBlocks) return nullptr;
  auto* block = static_cast<Rt2Header*>(map_memory(size));
  if (!block) return nullptr;
  block->size_free = size;

  Rt2Header** table = rt2_state.large_blocks;
  const size_t place = count_large_blocks_up_to(to_value(block));
  for (size_t i = rt2_state.large_count++; i > place; --i) table[i] = table[i - 1];
  return table[place] = block;
}

Rt2Header* allocate_large(size_t size) {
  if (Rt2Header* block = map_large_block(size)) return block;
  rt2_collect();
  if (Rt2Header* block = map_large_block(size)) return block;
  rt2_fatal(kHeapExhausted);
}

size_t block_size_for(size_t payload_bytes) {
  const size_t size = (sizeof(Rt2Header) + payload_bytes + kBlockAlignment - 1) & -kBlockAlignment;
  return size < kSmallestBlock ? kSmallestBlock : size;
}

}  // namespace

void rt2_heap_init(const void* stack_base) {
  auto* mark_stack = static_cast<Rt2Header**>(map_memory(MARK_STACK_BYTES));
  auto* starts = static_cast<uint64_t*>(map_memory(PlaceBits::kBitmapBytes));
  char* origin = reserve_addresses(kReservedBytes);
  // Last, so that the heap lies where it always has, and dicts hash its addresses the same way.
  auto* marks = static_cast<uint64_t*>(map_memory(PlaceBits::kBitmapBytes));
  if (!mark_stack || !starts || !origin || !marks) rt2_fatal(kOutOfMemory);

  rt2_state.mark_stack = rt2_state.mark_top = mark_stack;
  rt2_state.mark_capacity = MARK_STACK_BYTES;
  rt2_state.stack_base = static_cast<const Value*>(stack_base);
  block_starts = PlaceBits(origin, starts);
  block_marks = PlaceBits(origin, marks);
  rt2_heap_grow();
}

char* rt2_heap_grow() {
  char* segment = block_starts.origin() + rt2_state.segment_count * kSegmentBytes;
  if (rt2_state.segment_count == kMaxSegments || !commit_memory(segment, kSegmentBytes)) {
    rt2_fatal(kHeapExhausted);
  }
  block_starts.add(segment);
  rt2_state.segments[rt2_state.segment_count++] = segment;
  rt2_state.newest_segment = rt2_state.bump = segment;
  rt2_state.bump_end = segment + kSegmentBytes;
  return segment;
}

void* rt2_alloc(size_t bytes, Kind kind) {
  if (bytes >= kImpossibleBytes) rt2_fatal(kHeapExhausted);
  const bool is_string = kind == Kind::kString;
  const size_t size = block_size_for(is_string ? bytes + kStringExtraBytes : bytes);
  Rt2Header* block = size > kSegmentBytes ? allocate_large(size) : allocate_in_segment(size);
  block->kind_mark = static_cast<uint64_t>(kind);
  if (is_string) write_slot(block->payload() + bytes + 1, 0);
  return block->payload();
}

void* allocate_items(int64_t count, size_t item_bytes) {
  size_t bytes = 0;
  if (__builtin_mul_overflow(count, item_bytes, &bytes)) rt2_fatal(kHeapExhausted);
  return rt2_alloc(bytes, Kind::kRaw);
}

Rt2Header* find_large_block(Value address) {
  const size_t count = count_large_blocks_up_to(address);
  Rt2Header* nearest = count ? rt2_state.large_blocks[count - 1] : nullptr;
  return nearest && nearest->contains(address) ? nearest : nullptr;
}

Rt2Header* rt2_find_block(Value address) { return find_block(address); }

char* string_slot(Rt2Header* block) {
  // Rounding and a surplus too small to split off leave less than a smallest block unused.
  char* last = block->end() - kStringExtraBytes;
  char* bytes = last - (kSmallestBlock - 1);
  if (bytes < block->payload()) bytes = block->payload();
  // Eight bytes at a time: those behind `last` are the slot, so they still lie in the block.
  constexpr uint64_t kOnes = 0x0101'0101'0101'0101, kHighBits = kOnes << 7;
  for (; bytes <= last; bytes += sizeof(Value)) {
    const Value word = read_slot(bytes);
    if (const uint64_t zeros = (word - kOnes) & ~word & kHighBits) {
      char* terminator = bytes + std::countr_zero(zeros) / 8;
      return terminator <= last ? terminator + 1 : nullptr;
    }
  }
  return nullptr;
}

}  // namespace orvik::native2
