// Whether a shared global, one that functions other than the top level read, may be unset where
// such a function reads it. That is so when a call of the top level where the global may be unset
// leads, through calls where it is not certain either, to a function that reads it before it is
// certainly stored there.
//
// Each function's scan reports what it reads so, whom it calls, and for each global that it names,
// from which of its calls on the global is certain. A global that a function never names is never
// certain there. The search then follows the calls from the top level, 64 globals at a time, so it
// costs the calls and the functions once for each 64 globals.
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

  // The shared globals that may be read unset, each once.
  std::vector<uint32_t> find_unset() const;

 private:
  struct Call {
    uint32_t caller, callee, number;
  };
  struct Step {
    uint32_t shared, call;
    bool certain;
  };

  // What the search of one group of globals keeps: those still followed and those found; and by
  // function, those that may be unset where it starts, those of them not yet passed on to its
  // callees, and those that it reads.
  struct Group {
    uint32_t first = 0, last = 0;
    uint64_t wanted = 0, found = 0;
    std::vector<uint64_t> unset, pending, reads;
    std::vector<uint32_t> touched, work;
    std::vector<Step> steps;
  };
  static constexpr uint32_t kGroupSize = 64;

  std::span<const Step> steps_of(uint32_t function, uint32_t shared) const;
  std::span<const Step> steps_between(uint32_t function, uint32_t first, uint32_t last) const;
  bool is_unset_at_some_call_of_main(uint32_t shared) const;
  void pass_on(uint32_t function, uint64_t unset, Group& group) const;

  uint32_t main_;
  size_t shared_count_;
  uint32_t function_ = 0;
  std::vector<uint32_t> call_counts_;  // By function.
  std::vector<size_t> first_calls_;    // By function: where its calls start in `calls_`.
  std::vector<Call> calls_;
  std::vector<std::pair<uint32_t, uint32_t>> reads_;  // Shared, function.
  std::vector<Step> steps_;  // Those of one function together, by shared then call.
  std::vector<std::pair<size_t, size_t>> step_ranges_;  // By function.
};

}  // namespace orvik::native
