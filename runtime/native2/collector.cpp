// The conservative mark-and-sweep collector.
//
// Blocks in segments are marked in a bitmap beside the bitmap of block starts. The sweep then finds
// the runs of unmarked blocks in the two bitmaps alone, and writes only the header of each run: the
// blocks it keeps are not read or written again, which in a big heap is most of the time it takes.
#include "runtime/native2/errors.h"
#include "runtime/native2/heap.h"
#include "runtime/native2/system.h"

namespace orvik::native2 {
namespace {

// How far ahead marking asks for the headers it will read, which in a big heap it would wait for.
constexpr ptrdiff_t kWordsAhead = 64;

constexpr size_t kWordBits = PlaceBits::kWordBits;
constexpr uint64_t kAllBits = ~uint64_t{0};

bool is_marked(const Rt2Header* block) {
  return in_segments(to_value(block)) ? block_marks.has(block) : block->is_marked();
}

// Marks a block, and tells whether it was marked already.
bool test_and_mark(Rt2Header* block) {
  if (!in_segments(to_value(block))) {
    const bool was_marked = block->is_marked();
    block->kind_mark |= Rt2Header::kMarkBit;
    return was_marked;
  }
  if (block_marks.has(block)) return true;
  block_marks.add(block);
  // A stray word can mark a free block, which then stays off the list until the next sweep.
  if (block->is_free()) block->size_free = block->size();
  return false;
}

// rt2_mark_push, in line.
[[gnu::always_inline]] inline void push(Rt2Header* block) {
  if (!block || is_marked(block)) return;
  if (to_value(rt2_state.mark_top) - to_value(rt2_state.mark_stack) >= rt2_state.mark_capacity) {
    rt2_fatal(kMarkStackOverflow);
  }
  *rt2_state.mark_top++ = block;
}

[[gnu::always_inline]] inline void push_word(Value word) { push(find_block(word)); }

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
    if (test_and_mark(block)) continue;  // It was on the stack more than once.
    switch (block->kind()) {
      case Kind::kList: push_contents(*block->payload<Rt2List>()); break;
      case Kind::kDict: push_contents(*block->payload<Rt2Dict>()); break;
      case Kind::kString: push_code_point_table(block); break;
      default: break;
    }
  }
}

// The first place from `place` on and before `end` where a block starts that is marked, or with
// `marked` false one that is not; `end` when there is none. Places count from the segment start.
size_t next_start(const uint64_t* starts, const uint64_t* marks, bool marked, size_t place,
                  size_t end) {
  if (place >= end) return end;
  const uint64_t flip = marked ? 0 : kAllBits;
  size_t word = place / kWordBits;
  uint64_t bits = starts[word] & (marks[word] ^ flip) & (kAllBits << place % kWordBits);
  while (bits == 0) {
    if (++word * kWordBits >= end) return end;
    bits = starts[word] & (marks[word] ^ flip);
  }
  const size_t found = word * kWordBits + std::countr_zero(bits);
  return found < end ? found : end;
}

// Clears the bits of the places from `first` up to, not including, `end`.
void clear_places(uint64_t* words, size_t first, size_t end) {
  for (size_t place = first; place < end;) {
    const size_t offset = place % kWordBits;
    const size_t count = end - place < kWordBits - offset ? end - place : kWordBits - offset;
    words[place / kWordBits] &= ~(kAllBits >> (kWordBits - count) << offset);
    place += count;
  }
}

// Turns each run of unmarked blocks, dead or already free, into one free block, and unmarks the
// segment.
void sweep_segment(size_t index) {
  char* const segment = rt2_state.segments[index];
  uint64_t* const starts = block_starts.segment_words(index);
  uint64_t* const marks = block_marks.segment_words(index);
  // The blocks end where the last one does. An empty segment's first block has the size 0.
  const Rt2Header* last = block_starts.last_up_to(segment + kSegmentBytes - 1);
  const size_t end = (to_value(last) + last->size() - to_value(segment)) / kBlockAlignment;

  for (size_t run = next_start(starts, marks, false, 0, end); run < end;) {
    const size_t run_end = next_start(starts, marks, true, run + 1, end);
    clear_places(starts, run + 1, run_end);
    Rt2Header* block = block_at(segment + run * kBlockAlignment);
    *block = {(run_end - run) * kBlockAlignment | Rt2Header::kFreeBit,
              to_value(rt2_state.free_list)};
    rt2_state.free_list = block;
    run = next_start(starts, marks, false, run_end, end);
  }
  for (size_t word = 0; word < PlaceBits::kSegmentWords; ++word) marks[word] = 0;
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

void rt2_mark_push(Rt2Header* block) { push(block); }

// The body of rt2_collect, whose entry has put the preserved registers at `stack_top`.
extern "C" void collect_from(const Value* stack_top) {
  rt2_state.mark_top = rt2_state.mark_stack;
  push_words(rt2_globals_begin, rt2_globals_end);
  push_words(stack_top, rt2_state.stack_base);
  mark_pushed_blocks();

  rt2_state.free_list = nullptr;
  for (size_t i = 0; i < rt2_state.segment_count; ++i) sweep_segment(i);
  sweep_large_blocks();
}

}  // namespace orvik::native2
