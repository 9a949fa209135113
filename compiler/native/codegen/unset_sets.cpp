#include "compiler/native/codegen/unset_sets.h"

#include <algorithm>
#include <bit>

namespace orvik::native {

void SetsSearch::start(const ControlFlow& flow, uint32_t bits,
                       std::span<const std::pair<uint32_t, uint32_t>> stores) {
  flow_ = &flow;
  stores_ = stores;
  count_ = flow.block_count();
  bits_ = bits;
  unset_.resize(count_);
  set_.resize(count_);
  stored_.assign(count_, 0);
  pending_.assign((count_ + kBitsPerWord - 1) / kBitsPerWord, 0);
  pending_words_.assign((pending_.size() + kBitsPerWord - 1) / kBitsPerWord, 0);
  order_blocks();
  find_components();
  pairs_.clear();
  for (uint32_t i = 0; i < stores.size(); ++i) {
    if (flow.is_reached(stores[i].first)) {
      pairs_.emplace_back(static_cast<uint32_t>(stores[i].second / kBitsPerWord), i);
    }
  }
  stores_by_word_.assign((bits + kBitsPerWord - 1) / kBitsPerWord, pairs_);
}

// The place of each reached block in reverse postorder: a block finishes in the search after those
// before it in preorder that are not above it, and after those below it.
void SetsSearch::order_blocks() {
  const ControlFlow& flow = *flow_;
  const std::span<const uint32_t> preorder = flow.preorder();
  rank_.assign(count_, 0);
  below_.assign(count_, 0);
  by_rank_.assign(preorder.size(), 0);
  for (size_t i = 1; i < preorder.size(); ++i) {
    rank_[preorder[i]] = rank_[flow.parent(preorder[i])] + 1;  // Its depth, for now.
  }
  for (size_t i = preorder.size() - 1; i > 0; --i) {
    below_[flow.parent(preorder[i])] += below_[preorder[i]] + 1;
  }
  const uint32_t last = static_cast<uint32_t>(preorder.size() - 1);
  for (const uint32_t b : preorder) {
    rank_[b] = last - (flow.order_of(b) - rank_[b] + below_[b]);
    by_rank_[rank_[b]] = b;
  }
}

// By the algorithm of Tarjan, from the start: each block is pushed once on the walk and once on the
// open blocks, and each of its two edges is looked at once.
void SetsSearch::find_components() {
  const ControlFlow& flow = *flow_;
  index_.assign(count_, kNone);
  low_.assign(count_, 0);
  component_.assign(count_, kNone);
  members_.clear();
  component_starts_.assign(1, 0);
  is_cycle_.clear();
  uint32_t placed = 0;
  const auto enter = [&](uint32_t b) {
    index_[b] = low_[b] = placed++;
    open_.push_back(b);
    walk_.emplace_back(b, 0);
  };
  enter(flow.entry());
  while (!walk_.empty()) {
    const uint32_t b = walk_.back().first;
    if (const uint32_t next = walk_.back().second++; next < 2) {
      const uint32_t s = flow.successors(b)[next];
      if (s == kNone) continue;
      if (index_[s] == kNone) {
        enter(s);
      } else if (component_[s] == kNone) {
        low_[b] = std::min(low_[b], index_[s]);
      }
      continue;
    }
    walk_.pop_back();
    if (!walk_.empty()) low_[walk_.back().first] = std::min(low_[walk_.back().first], low_[b]);
    if (low_[b] != index_[b]) continue;
    const uint32_t id = static_cast<uint32_t>(is_cycle_.size());
    uint32_t member = kNone;
    while (member != b) {
      member = open_.back();
      open_.pop_back();
      component_[member] = id;
      members_.push_back(member);
    }
    component_starts_.push_back(static_cast<uint32_t>(members_.size()));
    const ControlFlow::Successors& after = flow.successors(b);
    is_cycle_.push_back(members_.size() - component_starts_[id] > 1 || after[0] == b ||
                        after[1] == b);
  }
}

// What may be set where each block starts: the components are taken callers first, and each
// passes on what its blocks hold once.
void SetsSearch::find_may_be_set(Word set_at_start) {
  const ControlFlow& flow = *flow_;
  set_[flow.entry()] = set_at_start;
  for (uint32_t c = static_cast<uint32_t>(is_cycle_.size()); c-- > 0;) {
    const std::span<const uint32_t> members = std::span(members_).subspan(
        component_starts_[c], component_starts_[c + 1] - component_starts_[c]);
    if (is_cycle_[c]) {
      Word all = 0;
      for (const uint32_t b : members) all |= set_[b] | stored_[b];
      for (const uint32_t b : members) set_[b] = all;
    }
    for (const uint32_t b : members) {
      for (const uint32_t s : flow.successors(b)) {
        if (s != kNone && component_[s] != c) set_[s] |= set_[b] | stored_[b];
      }
    }
  }
}

void SetsSearch::pend(uint32_t b) {
  const uint32_t r = rank_[b];
  pending_[r / kBitsPerWord] |= Word{1} << (r % kBitsPerWord);
  pending_words_[r / kBitsPerWord / kBitsPerWord] |= Word{1} << (r / kBitsPerWord % kBitsPerWord);
}

// The first pending rank at or after `r`, or kNone: a look at the word of `r`, then at the words
// of `pending_words_` from there on, each of which stands for 64 words of ranks.
uint32_t SetsSearch::first_pending_from(uint32_t r) const {
  size_t w = r / kBitsPerWord;
  Word here = pending_[w] & (~Word{0} << (r % kBitsPerWord));
  if (here == 0) {
    size_t s = (w + 1) / kBitsPerWord;
    if (s >= pending_words_.size()) return kNone;
    Word words = pending_words_[s] & (~Word{0} << ((w + 1) % kBitsPerWord));
    while (words == 0) {
      if (++s == pending_words_.size()) return kNone;
      words = pending_words_[s];
    }
    w = s * kBitsPerWord + std::countr_zero(words);
    here = pending_[w];
  }
  return static_cast<uint32_t>(w * kBitsPerWord + std::countr_zero(here));
}

// The first pending block from the last one taken on, in reverse postorder, and round again: so the
// blocks are swept in that order, each sweep taking only those pending. kNone once none is.
uint32_t SetsSearch::next_pending() {
  uint32_t r = first_pending_from(cursor_);
  if (r == kNone) r = first_pending_from(0);
  if (r == kNone) return kNone;
  Word& word = pending_[r / kBitsPerWord];
  word &= ~(Word{1} << (r % kBitsPerWord));
  if (word == 0) {
    pending_words_[r / kBitsPerWord / kBitsPerWord] &=
        ~(Word{1} << (r / kBitsPerWord % kBitsPerWord));
  }
  cursor_ = r;
  return by_rank_[r];
}

// Blocks not yet reached hold no bits. A take of a block passes on what may be unset after it, and
// a block is pending only after its word gained a bit: so each is taken at most 64 times.
void SetsSearch::search(size_t w, Word set_at_start) {
  const ControlFlow& flow = *flow_;
  const std::span<Word> unset = unset_, set = set_;
  std::ranges::fill(unset, 0);
  std::ranges::fill(set, 0);
  const size_t used = std::min<size_t>(bits_ - w * kBitsPerWord, kBitsPerWord);
  const Word all = used == kBitsPerWord ? ~Word{0} : (Word{1} << used) - 1;
  const std::span<const uint32_t> of_word = stores_by_word_.values(static_cast<uint32_t>(w));
  const std::span<const std::pair<uint32_t, uint32_t>> stores = stores_;
  for (const uint32_t i : of_word) {
    stored_[stores[i].first] |= Word{1} << (stores[i].second % kBitsPerWord);
  }
  find_may_be_set(set_at_start);
  const uint32_t entry = flow.entry();
  unset[entry] = all & ~set_at_start;
  cursor_ = 0;
  pend(entry);
  for (uint32_t b = next_pending(); b != kNone; b = next_pending()) {
    const Word unset_after = unset[b] & ~stored_[b];
    for (const uint32_t s : flow.successors(b)) {
      if (s == kNone || (unset_after & ~unset[s]) == 0) continue;
      unset[s] |= unset_after;
      pend(s);
    }
  }
  for (const uint32_t i : of_word) stored_[stores[i].first] = 0;
}

}  // namespace orvik::native
