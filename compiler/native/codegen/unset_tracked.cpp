#include "compiler/native/codegen/unset_tracked.h"

namespace orvik::native {

const AsmLine* assembly_of(const Program& program, const Row& row) {
  return row.kind == RowKind::kAssembly ? &program.assembly[row.subject] : nullptr;
}

bool ends_block(const Program& program, const Row& row) {
  if (const AsmLine* line = assembly_of(program, row)) {
    return line->is_jump() || line->form == AsmForm::kRet;
  }
  return row.kind == RowKind::kJump || row.kind == RowKind::kJumpIfFalse ||
         row.kind == RowKind::kReturn;
}

// The top level comes last, once all the shared globals are known: its stores of them count even
// where it never reads them, as the functions that it calls do.
TrackedVariables::TrackedVariables(const Program& program)
    : program_(program),
      bit_(program.variables.size(), kNone),
      local_counts_(program.functions.size(), 0),
      shared_index_(program.variables.size(), kNone),
      set_in_(program.variables.size(), 0) {
  for (uint32_t f = 0; f < program.functions.size(); ++f) {
    if (f != program.main) find_locals(f);
  }
  find_locals(program.main);
  for (const VariableId id : shared_) {
    if (is_own(id)) track(program.main, id);
  }
}

// Blocks split as the search splits them: at each label, and after each jump or return.
void TrackedVariables::find_locals(uint32_t function) {
  const FunctionRecord& record = program_.functions[function];
  function_ = function;
  first_ = record.first_variable;
  count_ = record.end_variable - record.first_variable;
  entry_ = ++block_;
  for (const VariableId parameter : record.params) note_store(parameter);
  if (record.zero != kNone) note_store(record.zero);
  const std::span<const Row> rows = program_.rows_of(record);
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    if (i > 0 && (row.kind == RowKind::kLabel || ends_block(program_, rows[i - 1]))) ++block_;
    for (const VariableId id : program_.operands_of(row)) note_read(id);
    if (row.destination != kNone) note_store(row.destination);
  }
}

void TrackedVariables::note_store(VariableId id) {
  if (!is_own(id) || set_in_[id] == kOnEntry) return;
  set_in_[id] = block_ == entry_ ? kOnEntry : block_;
}

void TrackedVariables::note_read(VariableId id) {
  if (function_ != program_.main && program_.variables[id].is_global) note_shared(id);
  if (!is_own(id) || set_in_[id] == kOnEntry || set_in_[id] == block_) return;
  track(function_, id);
}

void TrackedVariables::note_shared(VariableId id) {
  if (shared_index_[id] != kNone) return;
  shared_index_[id] = static_cast<uint32_t>(shared_.size());
  shared_.push_back(id);
}

void TrackedVariables::track(uint32_t function, VariableId id) {
  if (bit_[id] == kNone) bit_[id] = local_counts_[function]++;
}

}  // namespace orvik::native
