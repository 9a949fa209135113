// The blocks of one function and the jumps between them, as a search over them needs them: the
// blocks that the start reaches, in the preorder of a depth-first search, and the dominator tree.
// Blocks are numbers; a block leads to at most two others, and kNone stands for no block.
#pragma once

#include <array>
#include <span>
#include <utility>
#include <vector>

#include "compiler/native/codegen/program.h"

namespace orvik::native {

// Values grouped by a key from 0 to a count: those of key k are values(k), in the order given. It
// keeps its room when it is filled again.
class Grouped {
 public:
  void assign(size_t key_count, std::span<const std::pair<uint32_t, uint32_t>> pairs);

  std::span<const uint32_t> values(uint32_t key) const {
    return std::span(values_).subspan(starts_[key], starts_[key + 1] - starts_[key]);
  }

 private:
  std::vector<uint32_t> starts_;
  std::vector<uint32_t> values_;
};

class ControlFlow {
 public:
  using Successors = std::array<uint32_t, 2>;

  // Takes the graph of a new function, and finds the order of the blocks that `entry` reaches.
  void reset(uint32_t entry, std::span<const Successors> successors);
  // Finds the dominator tree of the blocks reached, and numbers it.
  void find_dominators();

  uint32_t block_count() const { return static_cast<uint32_t>(successors_.size()); }
  uint32_t entry() const { return entry_; }
  const Successors& successors(uint32_t b) const { return successors_[b]; }

  // The blocks reached, in preorder; of each, its place there (kNone if not reached) and its
  // parent in the search.
  std::span<const uint32_t> preorder() const { return order_; }
  bool is_reached(uint32_t b) const { return order_of_[b] != kNone; }
  uint32_t order_of(uint32_t b) const { return order_of_[b]; }
  uint32_t parent(uint32_t b) const { return parent_[b]; }

  // After find_dominators(), of the blocks reached.
  std::span<const uint32_t> predecessors(uint32_t b) const { return predecessors_.values(b); }
  uint32_t idom(uint32_t b) const { return idom_[b]; }  // The entry's is itself.
  std::span<const uint32_t> children(uint32_t b) const { return children_.values(b); }
  // The place of a block in the preorder of the dominator tree, and the end of its subtree there.
  uint32_t tin(uint32_t b) const { return tin_[b]; }
  uint32_t tout(uint32_t b) const { return tout_[b]; }
  // Of each predecessor of a block, its tin(), in increasing order.
  std::span<const uint32_t> predecessor_places(uint32_t b) const {
    return predecessor_places_.values(b);
  }

 private:
  void find_order();
  void find_idoms();
  uint32_t eval(uint32_t v);
  void number_tree();

  uint32_t entry_ = 0;
  std::vector<Successors> successors_;
  std::vector<uint32_t> order_, order_of_, parent_;
  Grouped predecessors_, children_, predecessor_places_;
  std::vector<uint32_t> idom_, tin_, tout_;
  // Room that is kept from one function to the next.
  std::vector<uint32_t> semi_, label_, ancestor_, path_, bucket_, next_in_bucket_;
  std::vector<std::pair<uint32_t, uint32_t>> pairs_;
  std::vector<std::pair<uint32_t, size_t>> stack_;
};

}  // namespace orvik::native
