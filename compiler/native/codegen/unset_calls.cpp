#include "compiler/native/codegen/unset_calls.h"

#include <algorithm>

namespace orvik::native {

UnsetThroughCalls::UnsetThroughCalls(size_t function_count, uint32_t main, size_t shared_count)
    : main_(main),
      shared_count_(shared_count),
      call_counts_(function_count, 0),
      step_ranges_(function_count, {0, 0}) {}

void UnsetThroughCalls::begin(uint32_t function) {
  function_ = function;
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

// The last step of the global at or before the call decides; a global without steps was never
// stored in the function.
bool UnsetThroughCalls::is_certain(uint32_t function, uint32_t shared, uint32_t call) const {
  const std::span<const Step> of_shared = steps_of(function, shared);
  const auto after = std::ranges::upper_bound(of_shared, call, {}, &Step::call);
  return after != of_shared.begin() && std::prev(after)->certain;
}

std::span<const UnsetThroughCalls::Step> UnsetThroughCalls::steps_of(uint32_t function,
                                                                     uint32_t shared) const {
  const auto [first, last] = step_ranges_[function];
  const std::span<const Step> all = std::span(steps_).subspan(first, last - first);
  const auto begin = std::ranges::lower_bound(all, shared, {}, &Step::shared);
  const auto end = std::ranges::upper_bound(all, shared, {}, &Step::shared);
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

// Each global goes backwards from the functions that read it, through the calls where it is not
// certain, until it meets a call of the top level where it may be unset. `seen` marks by function
// the last global that passed it.
std::vector<uint32_t> UnsetThroughCalls::find_unset() const {
  std::vector<std::pair<uint32_t, uint32_t>> readers = reads_;
  std::ranges::sort(readers);
  std::vector<Call> callers = calls_;
  std::ranges::stable_sort(callers, {}, &Call::callee);
  std::vector<uint32_t> found, seen(call_counts_.size(), kNone), work;
  auto read = readers.begin();
  for (uint32_t shared = 0; shared < shared_count_; ++shared) {
    work.clear();
    for (; read != readers.end() && read->first == shared; ++read) {
      if (seen[read->second] != shared) seen[read->second] = shared, work.push_back(read->second);
    }
    if (work.empty() || !is_unset_at_some_call_of_main(shared)) continue;
    if (reaches_main(shared, callers, seen, work)) found.push_back(shared);
  }
  return found;
}

bool UnsetThroughCalls::reaches_main(uint32_t shared, std::span<const Call> callers,
                                     std::vector<uint32_t>& seen,
                                     std::vector<uint32_t>& work) const {
  while (!work.empty()) {
    const uint32_t function = work.back();
    work.pop_back();
    const auto first = std::ranges::lower_bound(callers, function, {}, &Call::callee);
    const auto end = std::ranges::upper_bound(callers, function, {}, &Call::callee);
    for (const Call& call : std::span(first, end)) {
      if (is_certain(call.caller, shared, call.number)) continue;
      if (call.caller == main_) return true;
      if (seen[call.caller] != shared) seen[call.caller] = shared, work.push_back(call.caller);
    }
  }
  return false;
}

}  // namespace orvik::native
