#include "compiler/native/codegen/control_flow.h"

#include <algorithm>

namespace orvik::native {

// A counting sort: the pairs are read twice.
void Grouped::assign(size_t key_count, std::span<const std::pair<uint32_t, uint32_t>> pairs) {
  starts_.assign(key_count + 1, 0);
  values_.resize(pairs.size());
  for (const auto& [key, value] : pairs) ++starts_[key + 1];
  for (size_t k = 0; k < key_count; ++k) starts_[k + 1] += starts_[k];
  for (const auto& [key, value] : pairs) values_[starts_[key]++] = value;
  for (size_t k = key_count; k > 0; --k) starts_[k] = starts_[k - 1];
  starts_[0] = 0;
}

void ControlFlow::reset(uint32_t entry, std::span<const Successors> successors) {
  entry_ = entry;
  successors_.assign(successors.begin(), successors.end());
  find_order();
}

// Each block is pushed once, when first reached, and each of its two successors is looked at once.
void ControlFlow::find_order() {
  const uint32_t count = block_count();
  order_of_.assign(count, kNone);
  parent_.assign(count, kNone);
  order_.clear();
  stack_.assign(1, {entry_, 0});
  order_of_[entry_] = 0;
  order_.push_back(entry_);
  while (!stack_.empty()) {
    auto& [b, next] = stack_.back();
    const Successors& after = successors_[b];
    if (next == after.size()) {
      stack_.pop_back();
      continue;
    }
    const uint32_t s = after[next++];
    if (s == kNone || order_of_[s] != kNone) continue;
    order_of_[s] = static_cast<uint32_t>(order_.size());
    order_.push_back(s);
    parent_[s] = b;
    stack_.emplace_back(s, 0);
  }
}

void ControlFlow::find_dominators() {
  pairs_.clear();
  for (const uint32_t b : order_) {
    for (const uint32_t s : successors_[b]) {
      if (s != kNone) pairs_.emplace_back(s, b);
    }
  }
  predecessors_.assign(block_count(), pairs_);
  find_idoms();
  number_tree();
}

// The immediate dominator of every reached block, by the algorithm of Lengauer and Tarjan, which
// takes each block once in reverse preorder and each edge into it once. The semidominators are
// kept as numbers in the preorder.
void ControlFlow::find_idoms() {
  const uint32_t count = block_count();
  idom_.assign(count, kNone);
  semi_.assign(count, 0);
  label_.resize(count);
  ancestor_.assign(count, kNone);
  bucket_.assign(count, kNone);
  next_in_bucket_.assign(count, kNone);
  for (const uint32_t b : order_) semi_[b] = order_of_[b], label_[b] = b;
  for (size_t i = order_.size() - 1; i > 0; --i) {
    const uint32_t w = order_[i];
    for (const uint32_t v : predecessors_.values(w)) semi_[w] = std::min(semi_[w], semi_[eval(v)]);
    const uint32_t s = order_[semi_[w]];
    next_in_bucket_[w] = bucket_[s];
    bucket_[s] = w;
    const uint32_t parent = parent_[w];
    ancestor_[w] = parent;
    for (uint32_t v = bucket_[parent]; v != kNone; v = next_in_bucket_[v]) {
      const uint32_t u = eval(v);
      idom_[v] = semi_[u] < semi_[v] ? u : parent;
    }
    bucket_[parent] = kNone;
  }
  for (size_t i = 1; i < order_.size(); ++i) {
    const uint32_t w = order_[i];
    if (idom_[w] != order_[semi_[w]]) idom_[w] = idom_[idom_[w]];
  }
  idom_[entry_] = entry_;
}

// Of the blocks on the path of the search forest from v up to its root, the one with the least
// semidominator, shortening the path on the way: the path is at most the blocks long, and each
// block on it is then moved up.
uint32_t ControlFlow::eval(uint32_t v) {
  if (ancestor_[v] == kNone) return v;
  for (uint32_t x = v; ancestor_[ancestor_[x]] != kNone; x = ancestor_[x]) path_.push_back(x);
  for (; !path_.empty(); path_.pop_back()) {
    const uint32_t x = path_.back(), up = ancestor_[x];
    if (semi_[label_[up]] < semi_[label_[x]]) label_[x] = label_[up];
    ancestor_[x] = ancestor_[up];
  }
  return label_[v];
}

// Each block of the tree is pushed once and each child looked at once.
void ControlFlow::number_tree() {
  pairs_.clear();
  for (const uint32_t b : order_) {
    if (b != entry_) pairs_.emplace_back(idom_[b], b);
  }
  children_.assign(block_count(), pairs_);
  tin_.assign(block_count(), kNone);
  tout_.assign(block_count(), kNone);
  uint32_t placed = 1;
  stack_.assign(1, {entry_, 0});
  tin_[entry_] = 0;
  pairs_.clear();  // Block, the place of a predecessor.
  while (!stack_.empty()) {
    auto& [b, next] = stack_.back();
    const std::span<const uint32_t> below = children_.values(b);
    if (next == 0) {
      for (const uint32_t s : successors_[b]) {
        if (s != kNone) pairs_.emplace_back(s, tin_[b]);
      }
    }
    if (next < below.size()) {
      const uint32_t child = below[next++];
      tin_[child] = placed++;
      stack_.emplace_back(child, 0);
      continue;
    }
    tout_[b] = placed;
    stack_.pop_back();
  }
  predecessor_places_.assign(block_count(), pairs_);
}

}  // namespace orvik::native
