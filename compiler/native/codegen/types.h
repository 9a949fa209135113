// Type inference over the whole program. A word does not say what it is, so the code for a row
// must be chosen by what its operands can hold. A variable has one type for all its life: that of
// everything ever stored in it, passed to it or returned into it.
#pragma once

#include <vector>

#include "compiler/native/codegen/flow_graph.h"
#include "compiler/native/codegen/program.h"
#include "compiler/native/codegen/unset.h"

namespace orvik::native {

// Where floats and integers meet, all are held as floats: an integer is converted on its way in.
constexpr bool is_float(Kinds kinds) { return (kinds & kFloat) && !(kinds & kPointer); }

// A string, or possibly 0 in its place.
constexpr bool is_text(Kinds kinds) { return (kinds & ~(kZero | kUntyped)) == kString; }

// Such a word can be moved about, but not printed, compared or computed with.
constexpr bool is_mixed(Kinds kinds) {
  return (kinds & (kFloat | kString)) && !is_float(kinds) && !is_text(kinds);
}

class Types {
 public:
  explicit Types(const Program& program);

  Kinds of(VariableId variable) const { return graph_.kinds(variables_[variable]); }
  Kinds result_of(uint32_t function) const { return graph_.kinds(results_[function]); }

  // Of a routine call: the item that it reads or writes, or else its result. Of filewritebytes,
  // the items that it writes out.
  Kinds value_of(const Row& row) const { return graph_.kinds(values_[row.subject]); }

  // Whether a read may find nothing stored, and so 0, in a variable; see unset.h.
  const UnsetReads& unset() const { return unset_; }

  // The parser picks between the routines for lists and dicts by guessing; this corrects it.
  Routine routine_for(const Row& row) const;

 private:
  using NodeId = FlowGraph::NodeId;

  NodeId node_of(VariableId variable);
  NodeId operand(const Row& row, size_t index = 0) { return node_of(program_.operand(row, index)); }
  NodeId constant(Kinds kinds);
  FlowGraph::Key key_of(const Row& row) const;

  void infer_function(const FunctionRecord& function);
  NodeId infer_row(const Row& row, NodeId result);
  NodeId infer_operation(const Row& row);
  NodeId infer_call(const Row& row);
  NodeId infer_routine(const Row& row);
  bool moves_item_within_parameter(const Row& store);
  VariableId source_of(VariableId variable) const;
  bool is_assigned(VariableId variable);
  NodeId appended_item(const Row& row);
  void assign(VariableId variable, NodeId value);

  const Program& program_;
  UnsetReads unset_;
  FlowGraph graph_;
  std::vector<NodeId> variables_;
  std::vector<NodeId> results_;    // By function.
  std::vector<NodeId> values_;     // By routine call.
  std::vector<NodeId> constants_;  // By Kinds.
  std::vector<bool> assigned_;     // By variable: some row writes it. Filled when first needed.
};

// checks.cpp: refuses each row for whose types there is no code that does what it says.
void check_types(const Program& program, const Types& types);

}  // namespace orvik::native
