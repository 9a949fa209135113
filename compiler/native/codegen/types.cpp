#include "compiler/native/codegen/types.h"

#include <algorithm>

namespace orvik::native {

using NodeId = FlowGraph::NodeId;

Types::Types(const Program& program)
    : program_(program),
      unset_(program),
      graph_(2 * program.rows.size()),
      variables_(program.variables.size(), kNone),
      values_(program.routine_call_count, kNone),
      constants_(kAnything + 1, kNone) {
  for (size_t i = 0; i < program.functions.size(); ++i) results_.push_back(graph_.add_node());
  for (const FunctionRecord& function : program.functions) infer_function(function);
  for (VariableId variable = 0; variable < program.variables.size(); ++variable) {
    if (unset_.may_be_unset(variable)) graph_.add_kinds(node_of(variable), kZero);
  }
  graph_.solve();
}

NodeId Types::node_of(VariableId variable) {
  if (variables_[variable] == kNone) variables_[variable] = graph_.add_node();
  return variables_[variable];
}

NodeId Types::constant(Kinds kinds) {
  if (constants_[kinds] == kNone) constants_[kinds] = graph_.add_constant(kinds);
  return constants_[kinds];
}

// A variable with a single source, as nearly every temporary is, shares the node of that source.
void Types::assign(VariableId variable, NodeId value) {
  if (variables_[variable] == kNone && program_.variables[variable].only_write != kNone &&
      !unset_.may_be_unset(variable)) {
    variables_[variable] = value;
  } else {
    graph_.add_flow(value, node_of(variable));
  }
}

void Types::infer_function(const FunctionRecord& function) {
  for (const VariableId parameter : function.params) {
    graph_.add_kinds(node_of(parameter), function.is_called ? 0 : kUntyped);
  }
  if (function.zero != kNone) graph_.add_kinds(node_of(function.zero), kZero);
  const NodeId result = results_[&function - program_.functions.data()];
  for (const Row& row : program_.rows_of(function)) {
    for (const VariableId variable : program_.operands_of(row)) node_of(variable);
    const NodeId value = infer_row(row, result);
    if (row.destination != kNone) assign(row.destination, value);
  }
}

// Returns the node of what the row writes to its destination.
NodeId Types::infer_row(const Row& row, NodeId result) {
  switch (row.kind) {
    case RowKind::kIntegerConstant:
      return constant(program_.integer(row) == 0 ? kZero : kOtherInteger);
    case RowKind::kFloatConstant: return constant(kFloat);
    case RowKind::kStringConstant:
    case RowKind::kToText: return constant(kString);
    case RowKind::kToInteger: return constant(kInteger);
    case RowKind::kCopy: return operand(row);
    case RowKind::kBinary:
    case RowKind::kUnary: return infer_operation(row);
    case RowKind::kCall: return infer_call(row);
    case RowKind::kRoutine: return infer_routine(row);
    case RowKind::kReturn: graph_.add_flow(operand(row), result); return kNone;
    case RowKind::kAssembly: return constant(kUntyped);
    default: return kNone;
  }
}

NodeId Types::infer_operation(const Row& row) {
  if (!is_arithmetic(row.op)) return constant(kInteger);
  if (row.op == Operator::kDivide) return constant(kFloat);
  const Kinds mask = kNumber | kUntyped | (row.op == Operator::kPlus ? kString : 0);
  const NodeId value = graph_.add_node();
  for (size_t i = 0; i < row.operand_count; ++i) graph_.add_flow(operand(row, i), value, mask);
  return value;
}

NodeId Types::infer_call(const Row& row) {
  const std::vector<VariableId>& params = program_.functions[row.subject].params;
  for (size_t i = 0; i < std::min<size_t>(params.size(), row.operand_count); ++i) {
    graph_.add_flow(operand(row, i), node_of(params[i]));
  }
  return results_[row.subject];
}

NodeId Types::infer_routine(const Row& row) {
  NodeId& value = values_[row.subject];
  switch (row.routine) {
    case Routine::kListNew: return value = graph_.add_container(kList);
    case Routine::kDictNew: return value = graph_.add_container(kDict);
    case Routine::kArgs:
      value = graph_.add_container(kList);
      graph_.add_kinds(graph_.add_item(value), kString);
      return value;
    case Routine::kListGet:
    case Routine::kDictGet: return value = graph_.reader(operand(row), key_of(row));
    case Routine::kListStore:
    case Routine::kDictStore:
      if (moves_item_within_parameter(row)) {
        value = graph_.reader(operand(row), FlowGraph::kAnyKey);
        return constant(0);
      }
      value = graph_.writer(operand(row), key_of(row));
      break;
    case Routine::kListAppend: value = appended_item(row); break;
    case Routine::kFilewritebytes:
      value = graph_.reader(operand(row, 1), FlowGraph::kAnyKey);
      return constant(kInteger);
    default: return value = constant(signature_of(row.routine).result);
  }
  graph_.add_flow(operand(row, row.operand_count - 1), value);
  return constant(0);
}

// A store such as that of a swap puts back into a container what came out of it. It brings no new
// type, so it must not mix those of the different containers that the function is called with.
bool Types::moves_item_within_parameter(const Row& store) {
  const VariableId item = source_of(program_.operand(store, 2));
  const Row* read = program_.defined_by(item, RowKind::kRoutine);
  if (!read || program_.variables[item].is_global) return false;
  if (read->routine != Routine::kListGet && read->routine != Routine::kDictGet) return false;
  const VariableId container = source_of(program_.operand(store));
  return container == source_of(program_.operand(*read)) && key_of(store) == FlowGraph::kAnyKey &&
         !is_assigned(container);
}

// The variable that a local is only ever a copy of. Copies can form a ring, hence the limit.
VariableId Types::source_of(VariableId variable) const {
  constexpr int kMaxCopies = 8;
  for (int i = 0; i < kMaxCopies && !program_.variables[variable].is_global; ++i) {
    const Row* copy = program_.defined_by(variable, RowKind::kCopy);
    if (!copy) break;
    variable = program_.operand(*copy);
  }
  return variable;
}

bool Types::is_assigned(VariableId variable) {
  if (assigned_.empty()) {
    assigned_.resize(program_.variables.size());
    for (const Row& row : program_.rows) {
      if (row.destination != kNone) assigned_[row.destination] = true;
    }
  }
  return assigned_[variable];
}

// Appending straight to a new list is how a literal or an object is built, item by item.
NodeId Types::appended_item(const Row& row) {
  const Row* origin = program_.defined_by(program_.operand(row), RowKind::kRoutine);
  if (origin && origin < &row && origin->routine == Routine::kListNew) {
    return graph_.add_item(values_[origin->subject]);
  }
  return graph_.writer(operand(row), FlowGraph::kAnyKey);
}

FlowGraph::Key Types::key_of(const Row& row) const {
  constexpr FlowGraph::Key kFirstStringKey = 1U << 31;
  const VariableId key = program_.operand(row, 1);
  if (const Row* string = program_.defined_by(key, RowKind::kStringConstant)) {
    return kFirstStringKey + string->subject;
  }
  if (const Row* integer = program_.defined_by(key, RowKind::kIntegerConstant)) {
    const int64_t index = program_.integer(*integer);
    if (index >= 0 && index < kFirstStringKey) return static_cast<FlowGraph::Key>(index);
  }
  return FlowGraph::kAnyKey;
}

Routine Types::routine_for(const Row& row) const {
  const Routine written = row.routine;
  const auto by_container = [&](Routine for_list, Routine for_dict) {
    const Kinds container = of(program_.operand(row)) & kPointer;
    const Kinds key = of(program_.operand(row, 1));
    if (container == kDict) return for_dict;
    if (container != 0 && !(container & kDict)) return for_list;
    return is_text(key) ? for_dict : written;
  };
  switch (written) {
    case Routine::kListGet:
    case Routine::kDictGet: return by_container(Routine::kListGet, Routine::kDictGet);
    case Routine::kListStore:
    case Routine::kDictStore: return by_container(Routine::kListStore, Routine::kDictStore);
    case Routine::kListLen:
      return of(program_.operand(row)) & (kString | kDict) ? Routine::kLen : written;
    default: return written;
  }
}

}  // namespace orvik::native
