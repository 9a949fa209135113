// Which variables may be read before anything is stored in them. A global starts as 0, and a local
// that needs it is cleared by its function, so that reading such a string, list or dict ends the
// program as a 0 in its place does. A read that no store can precede is refused instead.
//
// Within a function this follows the jumps. A call passes on the globals that may be unset where
// it stands, and a function that reads them treats them as unset until it stores them itself. In
// a function the search costs its rows, and then either what its stores, reads and joins of paths
// cost, or, where its blocks times the words of its followed variables are no more than its rows,
// or the search by merges passes its budget, the edges between its blocks times those words, times
// at most 64 and the log of the blocks, and mostly two or three. Across functions, see
// unset_calls.h.
#pragma once

#include <algorithm>
#include <vector>

#include "compiler/native/codegen/program.h"

namespace orvik::native {

// Each function is searched by merges or by sets, which decide the same; the build chooses the
// cheaper, and tests can ask for one.
enum class UnsetSearch : uint8_t { kChosen, kByMerges, kBySets };

class UnsetReads {
 public:
  explicit UnsetReads(const Program& program, UnsetSearch search = UnsetSearch::kChosen);

  bool may_be_unset(VariableId variable) const { return reads_[variable] != kNone; }
  // The row of a read of `variable` that comes before every store into it, or kNone.
  uint32_t never_set_read(VariableId variable) const {
    return reads_[variable] == kMaybe ? kNone : reads_[variable];
  }

 private:
  static constexpr uint32_t kMaybe = kNone - 1;

  friend class FunctionScan;
  // Any row is below kMaybe, and the first row counts.
  void note_maybe(VariableId variable) { reads_[variable] = std::min(reads_[variable], kMaybe); }
  void note_never(VariableId variable, uint32_t row) {
    reads_[variable] = std::min(reads_[variable], row);
  }

  std::vector<uint32_t> reads_;  // By variable: kNone, kMaybe, or the row of a read never set.
};

}  // namespace orvik::native
