#include "compiler/native/codegen/unset_merges.h"

#include <algorithm>
#include <iterator>

namespace orvik::native {

// The budget counts work, not room: each step up the dominator tree that finds a frontier, each
// block of a frontier looked at for a variable, and each assignment looked at on the way into a
// merge.
bool MergesSearch::search(const ControlFlow& flow, std::span<const BlockEvent> events,
                          std::span<const uint32_t> event_starts, const std::vector<bool>& dropped,
                          const std::vector<bool>& set_at_start,
                          std::span<const uint32_t> slot_of_bit, size_t budget) {
  flow_ = &flow;
  events_ = events;
  event_starts_ = event_starts;
  dropped_ = &dropped;
  slot_of_bit_ = slot_of_bit;
  bits_ = static_cast<uint32_t>(set_at_start.size());
  spent_ = 0;
  budget_ = budget;
  current_.assign(bits_, kUnset);
  for (uint32_t bit = 0; bit < bits_; ++bit) {
    if (set_at_start[bit]) current_[bit] = kSet;
  }
  calls_made_ = 0;
  steps_.clear();
  reads_.clear();
  calls_.clear();
  if (!place_merges() || !rename()) return false;
  solve_merges();
  return true;
}

// A merge for each variable at each block of the iterated dominance frontier of its stores. A
// block goes on the work list of a variable once, when first listed, and each of its frontier is
// looked at then; both walks spend from the budget.
bool MergesSearch::place_merges() {
  const uint32_t count = flow_->block_count();
  std::vector<std::pair<uint32_t, uint32_t>> stores;  // Bit, block.
  for (const uint32_t b : flow_->preorder()) {
    for (const BlockEvent& event : events(b)) {
      if (event.touch == Touch::kStore && !(*dropped_)[event.bit])
        stores.emplace_back(event.bit, b);
    }
  }
  merges_.clear();
  merges_at_.assign(count, {});
  if (stores.empty()) return true;
  // A walk up from a predecessor stops where an earlier one passed, so each pair costs once.
  std::vector<std::pair<uint32_t, uint32_t>> frontier;  // Block, block on its frontier.
  std::vector<uint32_t> walked(count, kNone);
  for (const uint32_t b : flow_->preorder()) {
    const std::span<const uint32_t> from = flow_->predecessors(b);
    if (from.size() < 2) continue;
    for (uint32_t runner : from) {
      for (; runner != flow_->idom(b) && walked[runner] != b; runner = flow_->idom(runner)) {
        walked[runner] = b;
        frontier.emplace_back(runner, b);
        if (!spend(1)) return false;
      }
    }
  }
  Grouped frontiers, stored_in;
  frontiers.assign(count, frontier);
  stored_in.assign(bits_, stores);
  std::vector<std::pair<uint32_t, uint32_t>> at;  // Block, merge.
  std::vector<uint32_t> merged(count, kNone), listed(count, kNone), work;
  for (uint32_t bit = 0; bit < bits_; ++bit) {
    for (const uint32_t b : stored_in.values(bit)) {
      if (listed[b] != bit) listed[b] = bit, work.push_back(b);
    }
    while (!work.empty()) {
      const uint32_t b = work.back();
      work.pop_back();
      for (const uint32_t y : frontiers.values(b)) {
        if (!spend(1)) return false;
        if (merged[y] == bit) continue;
        merged[y] = bit;
        at.emplace_back(y, static_cast<uint32_t>(merges_.size()));
        merges_.push_back(bit);
        if (listed[y] != bit) listed[y] = bit, work.push_back(y);
      }
    }
  }
  merges_at_.assign(count, at);
  return true;
}

// Walks the dominator tree with the value of each variable, and notes what each read finds, what
// each shared global is at each call, and what flows into each merge. Each block is visited and
// left once, and each assignment undone once.
bool MergesSearch::rename() {
  start_walk();
  std::vector<std::pair<uint32_t, size_t>> stack = {{flow_->entry(), 0}};
  visit(flow_->entry());
  while (!stack.empty()) {
    auto& [b, next] = stack.back();
    const std::span<const uint32_t> below = flow_->children(b);
    if (next < below.size()) {
      const uint32_t child = below[next++];
      stack.emplace_back(child, 0);
      visit(child);
      if (spent_ > budget_) return false;
      continue;
    }
    leave();
    stack.pop_back();
  }
  flow_defaults();
  return true;
}

// What the walk of the dominator tree keeps.
void MergesSearch::start_walk() {
  inflows_.clear();
  undo_.clear();
  entries_.clear();
  head_ = kNone;
  if (defs_.size() < bits_) defs_.resize(bits_);
  for (uint32_t bit = 0; bit < bits_; ++bit) defs_[bit].clear();
  walk_.clear();
  depth_.assign(flow_->block_count(), kNone);
  last_pred_.assign(flow_->block_count(), kNone);
  last_head_.assign(flow_->block_count(), kNone);
  default_.assign(merges_.size(), kUnset);
  covered_by_.assign(merges_.size(), kNone);
  covered_.assign(merges_.size(), 0);
  last_inflow_.assign(merges_.size(), kNone);
}

// Where the value of a shared global followed changes, it holds from the calls made so far on.
void MergesSearch::note_step(uint32_t bit) {
  if (slot_of_bit_[bit] != kNone) {
    steps_.push_back({bit, calls_made_, current_[bit]});
  }
}

// The path from the start to the block being visited holds its assignments twice: to be undone
// in order, and as a list from the latest back that outlives the visit, so that a later block
// can tell which variables changed since an earlier one.
void MergesSearch::assign(uint32_t b, uint32_t bit, Value value) {
  undo_.emplace_back(bit, current_[bit]);
  entries_.push_back({bit, head_});
  head_ = static_cast<uint32_t>(entries_.size() - 1);
  defs_[bit].push_back(b);
  current_[bit] = value;
  note_step(bit);
}
void MergesSearch::leave() {
  const WalkFrame& step = walk_.back();
  for (; undo_.size() > step.undo; undo_.pop_back()) {
    const auto [bit, value] = undo_.back();
    current_[bit] = value;
    defs_[bit].pop_back();
    note_step(bit);
  }
  head_ = step.head_before;
  walk_.pop_back();
}

void MergesSearch::visit(uint32_t b) {
  depth_[b] = static_cast<uint32_t>(walk_.size());
  walk_.push_back({b, undo_.size(), head_, kNone});
  for (const uint32_t merge : merges_at_.values(b)) {
    assign(b, merges_[merge], kFirstMerge + merge);
  }
  for (const BlockEvent& event : events(b)) {
    if (event.touch == Touch::kCall) {
      calls_.push_back(event.callee());
      ++calls_made_;
    } else if ((*dropped_)[event.bit]) {
      continue;
    } else if (event.touch == Touch::kRead) {
      reads_.push_back({static_cast<uint32_t>(&event - events_.data()), current_[event.bit]});
    } else {
      assign(b, event.bit, kSet);
    }
  }
  walk_.back().head_after = head_;
  for (const uint32_t child : flow_->children(b)) {
    for (const uint32_t merge : merges_at_.values(child))
      default_[merge] = current_[merges_[merge]];
  }
  for (const uint32_t s : flow_->successors(b)) {
    if (s != kNone && !merges_at_.values(s).empty()) flow_into(b, s);
  }
}

// What flows from block p into the merges of block j. A value that differs from the one at the
// end of j's dominator was assigned on the path below it; and a value that differs from the one
// at the previous predecessor of j was assigned since the two paths parted, on one or the other.
void MergesSearch::flow_into(uint32_t p, uint32_t j) {
  const uint32_t dominator = flow_->idom(j);
  uint32_t stop = walk_[depth_[dominator]].head_after;
  if (last_pred_[j] != kNone) {
    const auto parted = std::ranges::partition_point(walk_, [&](const WalkFrame& step) {
      return flow_->tin(step.block) <= flow_->tin(last_pred_[j]);
    });
    stop = std::prev(parted)->head_after;
    flow_since(j, last_head_[j], stop);
  }
  flow_since(j, head_, stop);
  last_pred_[j] = p;
  last_head_[j] = head_;
}

void MergesSearch::flow_since(uint32_t j, uint32_t from, uint32_t stop) {
  const std::span<const uint32_t> merges = merges_at_.values(j);
  for (uint32_t e = from; e != stop; e = entries_[e].before) {
    ++spent_;
    const uint32_t bit = entries_[e].bit;
    const auto found =
        std::ranges::lower_bound(merges, bit, {}, [&](uint32_t m) { return merges_[m]; });
    if (found == merges.end() || merges_[*found] != bit) continue;
    const uint32_t merge = *found;
    if (last_inflow_[merge] != current_[bit]) {
      last_inflow_[merge] = current_[bit];
      inflows_.emplace_back(merge, current_[bit]);
    }
    cover(j, merge, bit);
  }
}

// Counts the predecessors of j below the highest assignment of the merge's variable under j's
// dominator: from those, what flows in is not the value at the dominator's end.
void MergesSearch::cover(uint32_t j, uint32_t merge, uint32_t bit) {
  const uint32_t limit = flow_->tin(flow_->idom(j));
  const std::vector<uint32_t>& defs = defs_[bit];
  const auto highest =
      std::ranges::partition_point(defs, [&](uint32_t b) { return flow_->tin(b) <= limit; });
  if (highest == defs.end() || covered_by_[merge] == *highest) return;
  covered_by_[merge] = *highest;
  const std::span<const uint32_t> places = flow_->predecessor_places(j);
  const auto first = std::ranges::lower_bound(places, flow_->tin(*highest));
  const auto end = std::ranges::lower_bound(places, flow_->tout(*highest));
  covered_[merge] += static_cast<uint32_t>(end - first);
}

// The value at the end of the dominator flows in from the predecessors that no assignment covers.
void MergesSearch::flow_defaults() {
  for (const uint32_t b : flow_->preorder()) {
    const uint32_t count = static_cast<uint32_t>(flow_->predecessor_places(b).size());
    for (const uint32_t merge : merges_at_.values(b)) {
      if (covered_[merge] < count) inflows_.emplace_back(merge, default_[merge]);
    }
  }
}

// A merge is possible when some value that flows into it is, and certain when all are.
void MergesSearch::solve_merges() {
  const size_t count = merges_.size();
  merge_possible_.assign(count, false);
  merge_certain_.assign(count, true);
  std::vector<std::pair<uint32_t, uint32_t>> edges;  // From merge, to merge.
  std::vector<uint32_t> possible_work, uncertain_work;
  for (const auto& [merge, value] : inflows_) {
    if (value >= kFirstMerge) {
      edges.emplace_back(value - kFirstMerge, merge);
    } else if (value == kSet && !merge_possible_[merge]) {
      merge_possible_[merge] = true;
      possible_work.push_back(merge);
    } else if (value == kUnset && merge_certain_[merge]) {
      merge_certain_[merge] = false;
      uncertain_work.push_back(merge);
    }
  }
  Grouped flows_to;
  flows_to.assign(count, edges);
  // A merge goes on a work list only when its flag turns, so once for each list.
  const auto spread = [&](std::vector<uint32_t>& work, std::vector<bool>& flag, bool to) {
    while (!work.empty()) {
      const uint32_t merge = work.back();
      work.pop_back();
      for (const uint32_t next : flows_to.values(merge)) {
        if (flag[next] != to) flag[next] = to, work.push_back(next);
      }
    }
  };
  spread(possible_work, merge_possible_, true);
  spread(uncertain_work, merge_certain_, false);
}

}  // namespace orvik::native
