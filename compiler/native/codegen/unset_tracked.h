// Which variables the search for unset reads must follow, so that it can pass over the rest. Most
// variables are set wherever they are read: a parameter, a variable stored before the first label
// or jump of its function, and a temporary stored in the block that reads it. Each of the others
// that some row reads gets a bit among those of its function. So do the shared globals, the ones
// that functions other than the top level read, as calls pass on whether they are set.
#pragma once

#include <span>
#include <vector>

#include "compiler/native/codegen/program.h"

namespace orvik::native {

// The assembly line of an assembly row, or nullptr.
const AsmLine* assembly_of(const Program& program, const Row& row);

// Whether the row is a jump or a return, after which a new block starts.
bool ends_block(const Program& program, const Row& row);

class TrackedVariables {
 public:
  explicit TrackedVariables(const Program& program);

  // Of a variable of a function's own: its bit, or kNone if it is not followed.
  uint32_t local_bit(VariableId id) const { return bit_[id]; }
  uint32_t local_count(uint32_t function) const { return local_counts_[function]; }

  std::span<const VariableId> shared() const { return shared_; }
  // Of a variable: its number among the shared, or kNone.
  uint32_t shared_index(VariableId id) const { return shared_index_[id]; }

 private:
  static constexpr uint32_t kOnEntry = kNone;

  void find_locals(uint32_t function);
  void note_read(VariableId id);
  void note_store(VariableId id);
  void note_shared(VariableId id);
  void track(uint32_t function, VariableId id);
  bool is_own(VariableId id) const { return id - first_ < count_; }

  const Program& program_;
  std::vector<uint32_t> bit_;           // By variable.
  std::vector<uint32_t> local_counts_;  // By function.
  std::vector<uint32_t> shared_index_;  // By variable.
  std::vector<VariableId> shared_;      // By that number.

  // While the locals of a function are found. Blocks are counted over all functions from 1.
  uint32_t function_ = 0;
  VariableId first_ = 0;
  uint32_t count_ = 0;
  uint32_t entry_ = 0;  // The function's first block.
  uint32_t block_ = 0;
  // By variable: the last block that stored it, or kOnEntry once the first block has.
  std::vector<uint32_t> set_in_;
};

}  // namespace orvik::native
