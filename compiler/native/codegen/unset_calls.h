// Whether a shared global, one that functions other than the top level read, may be unset where
// such a function reads it. That is so when a call of the top level where the global may be unset
// leads, through calls where it is not certain either, to a function that reads it before it is
// certainly stored there.
//
// Each function's scan reports what it reads so, whom it calls, and for each global that it names,
// from which of its calls on the global is certain. A global that a function never names is never
// certain there. The search is a flow over the graph of calls, 64 globals at a time, a bit each:
// each function's word holds those that may be unset where it starts. It takes the functions that
// the top level reaches in strongly connected components, callers first, so that a function outside
// a cycle of calls has its whole word once its callers are done and passes it on once. Inside a
// cycle a function passes on again each time its word gains a bit, 64 times at most. So each group
// of 64 globals that a function other than the top level may read unset costs the calls and the
// steps of the functions it reaches (64 times over inside cycles), a look at each function of
// every cycle that it enters, and a word of the queue for every 64 functions up to the last that it
// takes; before the groups, finding the components costs the calls once, and each function's steps
// are sorted once, by group and call.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "compiler/native/codegen/program.h"

namespace orvik::native {

class UnsetThroughCalls {
 public:
  UnsetThroughCalls(size_t function_count, uint32_t main, size_t shared_count);

  // The reports of one function come between begin and end. Its calls are numbered from 0 in
  // the order of the notes.
  void begin(uint32_t function);
  void note_call(uint32_t callee);
  // A read of the global where it is not certain.
  void note_read(uint32_t shared);
  // Of a global that the function names: from call number `call` on, until its next step, the
  // global is certain or not. The steps of one global come in the order of their calls, and its
  // first is at call 0.
  void note_step(uint32_t shared, uint32_t call, bool certain);
  void end();

  // The shared globals that may be read unset, each once, in order.
  std::vector<uint32_t> find_unset() const;

 private:
  static constexpr uint32_t kGroupSize = 64;

  // From call number `call` of its function on, a global is certain or not.
  struct CertainFrom {
    uint32_t shared, call;
    bool certain;
    uint32_t group() const { return shared / kGroupSize; }
  };
  // The functions that the top level reaches, callers first, those of a component together, and
  // by place what the search of a group reads of each, so that it reads them in order.
  struct CallOrder {
    std::vector<uint32_t> functions;
    std::vector<uint32_t> position;       // By function: its place, or kNone.
    std::vector<uint32_t> component_end;  // By place: the first place past its component.
    std::vector<bool> in_cycle;           // By place.
    std::vector<uint32_t> callees;        // Their places, or kNone for the top level.
    std::vector<size_t> first_callee;     // By place, into `callees`, and one past the last.
    std::vector<std::pair<size_t, size_t>> changes;  // By place, into `changes_`.
  };
  class Group;

  std::span<const uint32_t> callees_of(uint32_t function) const;
  std::span<const CertainFrom> changes_in_group(uint32_t function, uint32_t group) const;
  CallOrder order_calls() const;
  uint64_t unset_at_some_call_of_main(uint32_t group) const;

  uint32_t main_;
  size_t shared_count_;
  uint32_t function_ = 0;
  std::vector<std::pair<size_t, size_t>> call_ranges_;  // By function, into `callees_`.
  std::vector<uint32_t> callees_;
  std::vector<std::pair<uint32_t, uint32_t>> reads_;  // Shared, function.
  std::vector<CertainFrom> changes_;  // Those of one function together, by group then call.
  std::vector<std::pair<size_t, size_t>> change_ranges_;  // By function.
};

}  // namespace orvik::native
