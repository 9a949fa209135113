// The conservative mark-and-sweep collector.
#include "runtime/native2/errors.h"
#include "runtime/native2/heap.h"
#include "runtime/native2/system.h"

namespace orvik::native2 {
namespace {

// How far ahead marking and sweeping ask for memory, which in a big heap they would wait for.
constexpr ptrdiff_t kWordsAhead = 64;
constexpr size_t kBytesAhead = 4096;

void push_word(Value word) { rt2_mark_push(rt2_find_block(word)); }

void push_words(const Value* word, const Value* end) {
  for (; word < end; ++word) {
    if (end - word > kWordsAhead) __builtin_prefetch(from_value<Rt2Header>(word[kWordsAhead]) - 1);
    push_word(*word);
  }
}

void push_contents(const Rt2List& list) {
  push_word(to_value(list.items));
  push_words(list.items, list.items + list.count);
}

void push_contents(const Rt2Dict& dict) {
  push_word(to_value(dict.slots));
  for (int64_t i = 0; i < dict.capacity; ++i) {
    if (dict.slots[i].state != SlotState::kUsed) continue;
    push_word(dict.slots[i].key);
    push_word(dict.slots[i].value);
  }
}

void push_code_point_table(Rt2Header* string) {
  if (const char* slot = string_slot(string)) push_word(read_slot(slot));
}

void mark_pushed_blocks() {
  while (rt2_state.mark_top != rt2_state.mark_stack) {
    Rt2Header* block = *--rt2_state.mark_top;
    if (block->is_marked()) continue;  // It was on the stack more than once.
    block->kind_mark |= Rt2Header::kMarkBit;
    switch (block->kind()) {
      case Kind::kList: push_contents(*block->payload<Rt2List>()); break;
      case Kind::kDict: push_contents(*block->payload<Rt2Dict>()); break;
      case Kind::kString: push_code_point_table(block); break;
      default: break;
    }
  }
}

// Unmarks the live blocks, and turns each run of other blocks into one free block.
void sweep_segment(char* segment) {
  const char* const end = segment + kSegmentBytes;
  const auto is_block = [end](char* at) { return at != end && block_at(at)->size_free != 0; };

  for (char* next = segment; is_block(next);) {
    Rt2Header* block = block_at(next);
    __builtin_prefetch(next + kBytesAhead);
    next = block->end();
    if (block->is_marked()) {
      // A stray word can mark a free block, which then stays off the list until the next sweep.
      *block = {block->size(), block->kind_mark & ~Rt2Header::kMarkBit};
      continue;
    }
    for (; is_block(next) && !block_at(next)->is_marked(); next = block_at(next)->end()) {
      block_starts.remove(next);
    }
    const size_t size = next - block->begin();
    *block = {size | Rt2Header::kFreeBit, to_value(rt2_state.free_list)};
    rt2_state.free_list = block;
  }
}

void sweep_large_blocks() {
  size_t kept = 0;
  for (size_t i = 0; i < rt2_state.large_count; ++i) {
    Rt2Header* block = rt2_state.large_blocks[i];
    rt2_state.large_blocks[i] = nullptr;
    if (block->is_marked()) {
      block->kind_mark &= ~Rt2Header::kMarkBit;
      rt2_state.large_blocks[kept++] = block;
    } else {
      unmap_memory(block);
    }
  }
  rt2_state.large_count = kept;
}

}  // namespace

void rt2_mark_push(Rt2Header* block) {
  if (!block || block->is_marked()) return;
  if (to_value(rt2_state.mark_top) - to_value(rt2_state.mark_stack) >= rt2_state.mark_capacity) {
    rt2_fatal(kMarkStackOverflow);
  }
  *rt2_state.mark_top++ = block;
}

// The body of rt2_collect, whose entry has put the preserved registers at `stack_top`.
extern "C" void collect_from(const Value* stack_top) {
  rt2_state.mark_top = rt2_state.mark_stack;
  push_words(rt2_globals_begin, rt2_globals_end);
  push_words(stack_top, rt2_state.stack_base);
  mark_pushed_blocks();

  rt2_state.free_list = nullptr;
  for (size_t i = 0; i < rt2_state.segment_count; ++i) sweep_segment(rt2_state.segments[i]);
  sweep_large_blocks();
}

}  // namespace orvik::native2
