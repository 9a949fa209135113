// The search by sets: for each block, which of the followed variables may be unset where it starts,
// and which may be set. A block's store of a variable makes it set after the block; paths that meet
// add up what each brings.
//
// The variables go 64 at a time, a bit each in one word. What may be set only grows along the
// edges, so it is found in one pass over the strongly connected components of the blocks, taken
// callers first: every block of a cycle holds all that enters the cycle or is stored in it. What
// may be unset is lost at each store, so it is searched over the blocks; its bits only grow, and a
// block is taken again only when its word has gained a bit, so at most 64 times for a group. The
// blocks wait as bits in reverse postorder, swept in that order so that most of them are taken once
// or twice, with a bit for each word that holds one, so that a take finds the next in a word or two
// and at most one word more for every 4,096 blocks. So the search costs at most the edges times
// the variables in words, times 64, and for each take a word for every 4,096 blocks, whatever the
// jumps.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "compiler/native/codegen/control_flow.h"

namespace orvik::native {

class SetsSearch {
 public:
  using Word = uint64_t;
  static constexpr size_t kBitsPerWord = 64;

  // Takes the graph of a new function, with each store as a block and a bit. The flow and the
  // stores must last until the next start.
  void start(const ControlFlow& flow, uint32_t bits,
             std::span<const std::pair<uint32_t, uint32_t>> stores);
  // Searches the group of word w; `set_at_start` holds those of its variables set where the
  // function starts.
  void search(size_t w, Word set_at_start);

  // Of a block that the start reaches, the variables of the word searched last.
  Word may_be_unset(uint32_t b) const { return unset_[b]; }
  Word may_be_set(uint32_t b) const { return set_[b]; }

 private:
  void order_blocks();
  void find_components();
  void find_may_be_set(Word set_at_start);
  void pend(uint32_t b);
  uint32_t first_pending_from(uint32_t r) const;
  uint32_t next_pending();

  const ControlFlow* flow_ = nullptr;
  std::span<const std::pair<uint32_t, uint32_t>> stores_;
  uint32_t count_ = 0, bits_ = 0;
  std::vector<Word> unset_, set_;         // By block.
  std::vector<Word> stored_;              // By block, of the word being searched.
  Grouped stores_by_word_;                // The places of the stores in the list given.
  std::vector<uint32_t> rank_, by_rank_;  // Place in reverse postorder, and the block there.
  std::vector<uint32_t> below_;           // By block, the blocks below it in the search.
  std::vector<Word> pending_;             // By rank.
  std::vector<Word> pending_words_;       // By word of `pending_`: whether it holds a bit.
  // The components, each as a run of `members_`, in the order that they were closed: a component
  // closes after those that it leads to.
  std::vector<uint32_t> component_, members_, component_starts_;
  std::vector<bool> is_cycle_;
  std::vector<uint32_t> index_, low_, open_;  // While the components are found.
  std::vector<std::pair<uint32_t, uint32_t>> walk_;
  uint32_t cursor_ = 0;  // The rank taken last.
  std::vector<std::pair<uint32_t, uint32_t>> pairs_;
};

}  // namespace orvik::native
