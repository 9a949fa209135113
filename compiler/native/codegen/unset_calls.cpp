#include "compiler/native/codegen/unset_calls.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace orvik::native {

UnsetThroughCalls::UnsetThroughCalls(size_t function_count, uint32_t main, size_t shared_count)
    : main_(main),
      shared_count_(shared_count),
      call_counts_(function_count, 0),
      first_calls_(function_count, 0),
      step_ranges_(function_count, {0, 0}) {}

void UnsetThroughCalls::begin(uint32_t function) {
  function_ = function;
  first_calls_[function] = calls_.size();
  step_ranges_[function] = {steps_.size(), steps_.size()};
}

void UnsetThroughCalls::note_call(uint32_t callee) {
  calls_.push_back({function_, callee, call_counts_[function_]++});
}

void UnsetThroughCalls::note_read(uint32_t shared) { reads_.emplace_back(shared, function_); }

void UnsetThroughCalls::note_step(uint32_t shared, uint32_t call, bool certain) {
  steps_.push_back({shared, call, certain});
}

void UnsetThroughCalls::end() {
  auto& [first, last] = step_ranges_[function_];
  last = steps_.size();
  const auto begin = steps_.begin() + static_cast<ptrdiff_t>(first);
  std::ranges::stable_sort(begin, steps_.end(), {}, &Step::shared);
}

std::span<const UnsetThroughCalls::Step> UnsetThroughCalls::steps_of(uint32_t function,
                                                                     uint32_t shared) const {
  return steps_between(function, shared, shared + 1);
}

// Those of globals from `first` up to `last`, which lie together.
std::span<const UnsetThroughCalls::Step> UnsetThroughCalls::steps_between(uint32_t function,
                                                                          uint32_t first,
                                                                          uint32_t last) const {
  const auto [from, to] = step_ranges_[function];
  const std::span<const Step> all = std::span(steps_).subspan(from, to - from);
  if (all.empty() || all.back().shared < first || all.front().shared >= last) return {};
  const auto begin = std::ranges::lower_bound(all, first, {}, &Step::shared);
  const auto end = std::ranges::lower_bound(all, last, {}, &Step::shared);
  return all.subspan(static_cast<size_t>(begin - all.begin()), static_cast<size_t>(end - begin));
}

// A step counts where some call falls before the next step of its global.
bool UnsetThroughCalls::is_unset_at_some_call_of_main(uint32_t shared) const {
  const uint32_t calls = call_counts_[main_];
  const std::span<const Step> of_shared = steps_of(main_, shared);
  if (of_shared.empty()) return calls > 0;
  for (auto step = of_shared.begin(); step != of_shared.end(); ++step) {
    const uint32_t until = std::next(step) == of_shared.end() ? calls : std::next(step)->call;
    if (!step->certain && step->call < until) return true;
  }
  return false;
}

// The globals go in groups of 64, a bit each, so that globals that share a path of calls share its
// cost. For a group, each function's word holds those that may be unset where it starts: the top
// level passes on to each callee those not certain at the call, and so does every other function
// of those that it holds, until nothing changes. A global is found where a function that reads it
// may start with it unset, and is followed no further.
std::vector<uint32_t> UnsetThroughCalls::find_unset() const {
  std::vector<std::pair<uint32_t, uint32_t>> readers = reads_;
  std::ranges::sort(readers);
  Group group;
  for (std::vector<uint64_t>* words : {&group.unset, &group.pending, &group.reads}) {
    words->assign(call_counts_.size(), 0);
  }
  std::vector<uint32_t> found;
  auto read = readers.begin();
  for (uint32_t first = 0; first < shared_count_; first += kGroupSize) {
    group.first = first, group.last = std::min<uint32_t>(first + kGroupSize, shared_count_);
    const auto group_reads = read;
    uint64_t checked = 0, possible = 0;
    for (; read != readers.end() && read->first < group.last; ++read) {
      const uint64_t bit = uint64_t{1} << (read->first - first);
      if (!(checked & bit) && is_unset_at_some_call_of_main(read->first)) possible |= bit;
      checked |= bit;
      if (read->second != main_ && (possible & bit)) group.reads[read->second] |= bit;
      if (read->second != main_) group.wanted |= possible & bit;
    }
    if (group.wanted == 0) continue;
    pass_on(main_, group.wanted, group);
    while (!group.work.empty() && group.wanted != 0) {
      const uint32_t function = group.work.back();
      group.work.pop_back();
      pass_on(function, std::exchange(group.pending[function], 0), group);
    }
    for (uint64_t bits = group.found; bits; bits &= bits - 1) {
      found.push_back(first + std::countr_zero(bits));
    }
    for (const uint32_t function : group.touched)
      group.unset[function] = group.pending[function] = 0;
    for (auto r = group_reads; r != read; ++r) group.reads[r->second] = 0;
    group.touched.clear(), group.work.clear(), group.found = 0, group.wanted = 0;
  }
  return found;
}

// Passes the globals of `unset` that are not certain at each call of the function on to its callee.
void UnsetThroughCalls::pass_on(uint32_t function, uint64_t unset, Group& group) const {
  std::span<const Step> steps = steps_between(function, group.first, group.last);
  if (!std::ranges::is_sorted(steps, {}, &Step::call)) {
    group.steps.assign(steps.begin(), steps.end());
    std::ranges::stable_sort(group.steps, {}, &Step::call);
    steps = group.steps;
  }
  auto step = steps.begin();
  uint64_t certain = 0;
  const auto calls = std::span(calls_).subspan(first_calls_[function], call_counts_[function]);
  for (const Call& call : calls) {
    for (; step != steps.end() && step->call <= call.number; ++step) {
      const uint64_t bit = uint64_t{1} << (step->shared - group.first);
      certain = step->certain ? certain | bit : certain & ~bit;
    }
    const uint64_t added = unset & group.wanted & ~certain & ~group.unset[call.callee];
    if (added == 0 || call.callee == main_) continue;
    if (group.unset[call.callee] == 0) group.touched.push_back(call.callee);
    if (group.pending[call.callee] == 0) group.work.push_back(call.callee);
    group.unset[call.callee] |= added;
    group.pending[call.callee] |= added;
    const uint64_t reached = added & group.reads[call.callee];
    group.found |= reached;
    group.wanted &= ~reached;
  }
}

}  // namespace orvik::native
