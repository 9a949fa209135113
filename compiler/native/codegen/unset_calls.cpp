#include "compiler/native/codegen/unset_calls.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace orvik::native {
namespace {

uint64_t bit_of(uint32_t index) { return uint64_t{1} << (index % 64); }

}  // namespace

UnsetThroughCalls::UnsetThroughCalls(size_t function_count, uint32_t main, size_t shared_count)
    : main_(main),
      shared_count_(shared_count),
      call_ranges_(function_count, {0, 0}),
      change_ranges_(function_count, {0, 0}) {}

void UnsetThroughCalls::begin(uint32_t function) {
  function_ = function;
  call_ranges_[function] = {callees_.size(), callees_.size()};
  change_ranges_[function] = {changes_.size(), changes_.size()};
}

void UnsetThroughCalls::note_call(uint32_t callee) { callees_.push_back(callee); }

void UnsetThroughCalls::note_read(uint32_t shared) { reads_.emplace_back(shared, function_); }

void UnsetThroughCalls::note_step(uint32_t shared, uint32_t call, bool certain) {
  changes_.push_back({shared, call, certain});
}

// The only sort of a function's changes. Those of one global at one call keep their order, and
// the last of them holds.
void UnsetThroughCalls::end() {
  call_ranges_[function_].second = callees_.size();
  auto& [first, last] = change_ranges_[function_];
  last = changes_.size();
  const auto begin = changes_.begin() + static_cast<ptrdiff_t>(first);
  std::ranges::stable_sort(begin, changes_.end(), {}, [](const CertainFrom& change) {
    return std::pair(change.group(), change.call);
  });
}

std::span<const uint32_t> UnsetThroughCalls::callees_of(uint32_t function) const {
  const auto [from, to] = call_ranges_[function];
  return std::span(callees_).subspan(from, to - from);
}

std::span<const UnsetThroughCalls::CertainFrom> UnsetThroughCalls::changes_in_group(
    uint32_t function, uint32_t group) const {
  const auto [from, to] = change_ranges_[function];
  const std::span<const CertainFrom> all = std::span(changes_).subspan(from, to - from);
  if (all.empty() || all.back().group() < group || all.front().group() > group) return {};
  const auto begin = std::ranges::lower_bound(all, group, {}, &CertainFrom::group);
  const auto end = std::ranges::upper_bound(all, group, {}, &CertainFrom::group);
  return all.subspan(static_cast<size_t>(begin - all.begin()), static_cast<size_t>(end - begin));
}

// Tarjan's search for strongly connected components, with a stack of its own in place of
// recursion. It enters each function that the top level reaches once and looks at each of their
// calls once; a component is closed after every component that it calls, so the order of closing,
// reversed, puts callers first. Calls of the top level pass nothing on and are left out.
UnsetThroughCalls::CallOrder UnsetThroughCalls::order_calls() const {
  const size_t count = call_ranges_.size();
  std::vector<uint32_t> index(count, kNone), low(count, 0), stack, closed, ends;
  std::vector<bool> on_stack(count, false), calls_itself(count, false);
  std::vector<std::pair<uint32_t, size_t>> path;  // Function, its next call.
  const auto enter = [&](uint32_t function) {
    index[function] = low[function] = static_cast<uint32_t>(closed.size() + stack.size());
    stack.push_back(function);
    on_stack[function] = true;
    path.emplace_back(function, 0);
  };
  enter(main_);
  while (!path.empty()) {
    const auto [function, next] = path.back();
    const std::span<const uint32_t> callees = callees_of(function);
    if (next < callees.size()) {
      ++path.back().second;
      const uint32_t callee = callees[next];
      if (callee == main_) continue;
      if (callee == function) calls_itself[function] = true;
      if (index[callee] == kNone) {
        enter(callee);
      } else if (on_stack[callee]) {
        low[function] = std::min(low[function], index[callee]);
      }
      continue;
    }
    path.pop_back();
    if (!path.empty()) low[path.back().first] = std::min(low[path.back().first], low[function]);
    if (low[function] != index[function]) continue;
    uint32_t member = kNone;
    do {
      member = stack.back();
      stack.pop_back();
      on_stack[member] = false;
      closed.push_back(member);
    } while (member != function);
    ends.push_back(static_cast<uint32_t>(closed.size()));
  }

  CallOrder order;
  order.position.assign(count, kNone);
  for (size_t c = ends.size(); c-- > 0;) {
    const uint32_t first = c == 0 ? 0 : ends[c - 1], end = ends[c];
    const bool in_cycle = end - first > 1 || calls_itself[closed[first]];
    for (uint32_t i = first; i < end; ++i) {
      order.position[closed[i]] = static_cast<uint32_t>(order.functions.size());
      order.functions.push_back(closed[i]);
    }
    const auto past = static_cast<uint32_t>(order.functions.size());
    order.component_end.resize(past, past);
    order.in_cycle.resize(order.functions.size(), in_cycle);
  }
  for (const uint32_t function : order.functions) {
    order.first_callee.push_back(order.callees.size());
    for (const uint32_t callee : callees_of(function)) {
      order.callees.push_back(callee == main_ ? kNone : order.position[callee]);
    }
    order.changes.push_back(change_ranges_[function]);
  }
  order.first_callee.push_back(order.callees.size());
  return order;
}

// Where the certainty of a global changes, so does the word that the calls from there on pass on.
// Those from the change at `from` on, to the next change, are the calls that see `certain`. Each
// change of the group is looked at once, whatever the number of calls.
uint64_t UnsetThroughCalls::unset_at_some_call_of_main(uint32_t group) const {
  const size_t calls = callees_of(main_).size();
  uint64_t certain = 0, unset = 0;
  uint32_t from = 0;
  for (const CertainFrom& change : changes_in_group(main_, group)) {
    if (change.call > from) {
      if (from < calls) unset |= ~certain;
      from = change.call;
    }
    certain = change.certain ? certain | bit_of(change.shared) : certain & ~bit_of(change.shared);
  }
  if (from < calls) unset |= ~certain;
  return unset;
}

// The flow of one group of globals over the functions that the top level reaches, kept by their
// place in the order of calls; its words are cleared after each group, so that a group costs only
// the functions that it reaches.
class UnsetThroughCalls::Group {
 public:
  Group(const UnsetThroughCalls& search, const CallOrder& order)
      : search_(search),
        order_(order),
        unset_(order.functions.size(), 0),
        pending_(order.functions.size(), 0),
        reads_(order.functions.size(), 0),
        queued_(order.functions.size() / 64 + 1, 0) {
    for (const auto& [first, end] : order.changes) next_change_.push_back(first);
  }

  // Of `wanted`, the globals of the group that the top level may pass on unset and that `reads`
  // name, those that some reader may find unset. A found global is followed no further, and the
  // search ends when none is left to follow.
  //
  // The queue holds the functions outside the component being solved that have gained bits not
  // yet passed on, a bit each by place, and gives them callers first. As a callee outside its
  // caller's component lies after that whole component, the queue never gains a place before the
  // one last taken, so one scan of its words serves the whole group. A function outside a cycle
  // is taken once, after all its callers, when its word is whole. A component of a cycle is solved
  // when the first of its functions comes off the queue, its callers outside it done: its work
  // list takes a function each time it gains a bit from inside, at most 64 times.
  uint64_t search(uint32_t group, uint64_t wanted,
                  std::span<const std::pair<uint32_t, uint32_t>> reads) {
    group_ = group, wanted_ = wanted, found_ = 0;
    for (const auto& [shared, function] : reads) {
      if (const uint32_t at = order_.position[function]; at != kNone) reads_[at] |= bit_of(shared);
    }
    pass_on(order_.position[search_.main_], wanted);
    while (queued_count_ > 0 && wanted_ != 0) {
      const uint32_t at = take_next();
      if (order_.in_cycle[at]) {
        solve_component(at);
      } else {
        pass_on(at, std::exchange(pending_[at], 0));
      }
    }
    for (const uint32_t at : touched_) unset_[at] = pending_[at] = queued_[at / 64] = 0;
    for (const auto& [shared, function] : reads) {
      if (const uint32_t at = order_.position[function]; at != kNone) reads_[at] = 0;
    }
    touched_.clear(), next_ = 0, queued_count_ = 0;
    return found_;
  }

 private:
  void queue(uint32_t at) {
    queued_[at / 64] |= bit_of(at);
    ++queued_count_;
  }
  // The first place queued from `next_` on; there is one. The words it passes over are passed
  // over for the rest of the group.
  uint32_t take_next() {
    size_t word = next_ / 64;
    uint64_t bits = queued_[word] & ~(bit_of(next_) - 1);
    while (bits == 0) bits = queued_[++word];
    const auto at = static_cast<uint32_t>(word * 64 + std::countr_zero(bits));
    queued_[word] &= ~bit_of(at);
    --queued_count_;
    next_ = at + 1;
    return at;
  }

  // Its places are looked at once, to move those queued to the work list.
  void solve_component(uint32_t first) {
    component_end_ = order_.component_end[first];
    work_.push_back(first);
    for (uint32_t at = first + 1; at < component_end_; ++at) {
      if (queued_[at / 64] & bit_of(at)) {
        queued_[at / 64] &= ~bit_of(at);
        --queued_count_;
        work_.push_back(at);
      }
    }
    next_ = component_end_;
    while (!work_.empty() && wanted_ != 0) {
      const uint32_t at = work_.back();
      work_.pop_back();
      pass_on(at, std::exchange(pending_[at], 0));
    }
    work_.clear();
    component_end_ = 0;
  }

  // Passes the globals of `unset` that are not certain at each call of the function on to its
  // callee. Its changes of the group are in the order of the calls, so one walk of both serves.
  void pass_on(uint32_t at, uint64_t unset) {
    if ((unset & wanted_) == 0) return;
    const std::span<const CertainFrom> changes = changes_in_group(at);
    auto change = changes.begin();
    uint64_t certain = 0;
    uint32_t number = 0;
    const size_t first = order_.first_callee[at], end = order_.first_callee[at + 1];
    for (const uint32_t to : std::span(order_.callees).subspan(first, end - first)) {
      for (; change != changes.end() && change->call <= number; ++change) {
        const uint64_t bit = bit_of(change->shared);
        certain = change->certain ? certain | bit : certain & ~bit;
      }
      ++number;
      if (to != kNone) give(to, unset & wanted_ & ~certain & ~unset_[to]);
    }
  }

  // The changes of the group in the function at `at`. The groups come in order, so each change
  // of an earlier group is passed over once in all.
  std::span<const CertainFrom> changes_in_group(uint32_t at) {
    const std::vector<CertainFrom>& all = search_.changes_;
    const size_t end = order_.changes[at].second;
    size_t& first = next_change_[at];
    while (first < end && all[first].group() < group_) ++first;
    size_t last = first;
    while (last < end && all[last].group() == group_) ++last;
    return std::span(all).subspan(first, last - first);
  }

  // A function of the component being solved goes on its work list, any other on the queue;
  // a callee outside the component lies after it, so only those of the component lie before its
  // end.
  void give(uint32_t at, uint64_t added) {
    if (added == 0) return;
    if (unset_[at] == 0) touched_.push_back(at);
    unset_[at] |= added;
    const uint64_t reached = added & reads_[at];
    found_ |= reached;
    wanted_ &= ~reached;
    if (pending_[at] == 0) {
      if (at < component_end_) {
        work_.push_back(at);
      } else {
        queue(at);
      }
    }
    pending_[at] |= added;
  }

  const UnsetThroughCalls& search_;
  const CallOrder& order_;
  uint32_t group_ = 0, component_end_ = 0, next_ = 0;
  uint64_t wanted_ = 0, found_ = 0;
  // By place: those that may be unset where the function starts, those of them not yet passed
  // on, and those that it reads.
  std::vector<uint64_t> unset_, pending_, reads_, queued_;
  size_t queued_count_ = 0;
  std::vector<size_t> next_change_;  // By place: its first change of this group or a later one.
  std::vector<uint32_t> touched_, work_;
};

// The globals go in groups of 64, a bit each, so that globals that share a path of calls share its
// cost. A group is searched only where some function other than the top level reads one of its
// globals and the top level may pass that global on unset. The reads are sorted once and each is
// looked at in its group alone.
std::vector<uint32_t> UnsetThroughCalls::find_unset() const {
  std::vector<std::pair<uint32_t, uint32_t>> readers = reads_;
  std::ranges::sort(readers);
  const CallOrder order = order_calls();
  Group search(*this, order);
  std::vector<uint32_t> found;
  auto read = readers.begin();
  for (uint32_t first = 0; first < shared_count_; first += kGroupSize) {
    const uint32_t last = std::min<uint32_t>(first + kGroupSize, shared_count_);
    const auto group_reads = read;
    uint64_t read_bits = 0;
    for (; read != readers.end() && read->first < last; ++read) read_bits |= bit_of(read->first);
    if (read_bits == 0) continue;
    const uint32_t group = first / kGroupSize;
    const uint64_t wanted = read_bits & unset_at_some_call_of_main(group);
    if (wanted == 0) continue;
    const std::span<const std::pair<uint32_t, uint32_t>> reads(group_reads, read);
    for (uint64_t bits = search.search(group, wanted, reads); bits; bits &= bits - 1) {
      found.push_back(first + std::countr_zero(bits));
    }
  }
  return found;
}

}  // namespace orvik::native
