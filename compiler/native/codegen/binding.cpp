// Ties each name of a Program to a slot, a global, a function or a label.

#include <algorithm>
#include <unordered_map>

#include "compiler/native/codegen/program.h"

namespace orvik::native {
namespace {

class Binder {
 public:
  explicit Binder(Program& program)
      : program_(program), zero_(program.names.intern(kZeroOperand)) {}

  void run() {
    collect_definitions();
    ir_collect_globals();
    for (FunctionRecord& function : program_.functions) bind_variables(function);
    for (const FunctionRecord& function : program_.functions) bind_targets(function);
    for (const Row& row : program_.rows) check_operands(row);
  }

 private:
  std::span<Row> rows_of(const FunctionRecord& function) {
    return std::span(program_.rows)
        .subspan(function.first_row, function.end_row - function.first_row);
  }

  void collect_definitions() {
    definitions_.resize(program_.names.size(), kNone);
    for (uint32_t i = 0; i < program_.functions.size(); ++i) {
      definitions_[program_.functions[i].name] = i;
    }
    for (FunctionRecord& function : program_.functions) {
      function.definition = definitions_[function.name];
    }
    program_.main = definition_of(kMainFunction);
    if (program_.main == kNone) {
      throw CompileError(ExitCode::kUndefinedLabel,
                         concat("the IR has no function ", kMainFunction));
    }
  }

  // The function that calls of this name reach, or kNone.
  uint32_t definition_of(std::string_view name) const {
    const std::optional<NameId> id = program_.names.lookup(name);
    return id && *id < definitions_.size() ? definitions_[*id] : kNone;
  }

  void ir_collect_globals() {
    for (const VariableId id : program_.declarations) {
      Variable& variable = program_.variables[id];
      highest_global_ = std::max(highest_global_, variable.name);
      if (globals_.try_emplace(variable.name, id).second) variable.index = program_.global_count++;
    }
  }

  // The comparison spares nearly all temporaries the search.
  bool names_a_global(NameId name) const {
    return name <= highest_global_ && globals_.contains(name);
  }

  // A parameter or a declaration hides a global throughout its function.
  void bind_variables(FunctionRecord& function) {
    const bool is_main = function.definition == program_.main;
    for (VariableId id = function.first_variable; id < function.end_variable; ++id) {
      Variable& variable = program_.variables[id];
      variable.is_global = (is_main || !variable.is_declared) && names_a_global(variable.name);
      if (variable.is_global) continue;
      variable.index = function.slot_count++;
      if (variable.name == zero_) function.zero = id;
    }
    if (function.zero != kNone) note_write(function.zero, kNone);
    for (VariableId& parameter : function.params) note_write(bind(parameter), kNone);
    for (Row& row : rows_of(function)) {
      for (size_t i = 0; i < row.operand_count; ++i) bind(program_.operands[row.first_operand + i]);
      if (row.destination == kNone) continue;
      note_write(bind(row.destination), static_cast<uint32_t>(&row - program_.rows.data()));
    }
  }

  VariableId bind(VariableId& id) const {
    const Variable& variable = program_.variables[id];
    if (variable.is_global) id = globals_.at(variable.name);
    return id;
  }

  void note_write(VariableId id, uint32_t row) {
    Variable& variable = program_.variables[id];
    variable.only_write = variable.is_written ? kNone : row;
    variable.is_written = true;
    if (row == kNone || variable.is_global || !is_update(program_.rows[row])) {
      variable.is_initialized = true;
    }
  }

  // Whether the row stores what was computed from its own destination.
  bool is_update(const Row& row) const {
    if (row.kind != RowKind::kCopy) return false;
    const Row* source = program_.defined_by(program_.operand(row), RowKind::kBinary);
    return source && std::ranges::count(program_.operands_of(*source), row.destination) > 0;
  }

  void bind_targets(const FunctionRecord& function) {
    // A body that a later one replaces never runs, and may call that one in its own way.
    const bool is_replaced = &program_.functions[function.definition] != &function;
    for (Row& row : rows_of(function)) {
      switch (row.kind) {
        case RowKind::kCall:
          bind_call(row);
          if (!is_replaced) check_argument_count(row);
          break;
        case RowKind::kJump:
        case RowKind::kJumpIfFalse: check_label(row, row.subject); break;
        case RowKind::kAssembly: bind_assembly(row, program_.assembly[row.subject]); break;
        default: break;
      }
    }
  }

  void bind_call(Row& row) {
    const uint32_t definition = definitions_[row.subject];
    if (definition == kNone || definition == program_.main) {
      throw CompileError(ExitCode::kUndefinedFunction,
                         concat("undefined function: ", program_.names.text(row.subject)));
    }
    row.subject = definition;
    program_.functions[row.subject].is_called = true;
  }

  // A method is named as the program writes it, and its object is not counted.
  void check_argument_count(const Row& row) const {
    const FunctionRecord& callee = program_.functions[row.subject];
    const size_t wanted = callee.params.size(), given = row.operand_count;
    if (given == wanted) return;
    const std::string_view name = program_.names.text(callee.name);
    const IrProgram::MethodCall* method = program_.ir.method_call_at(&row - program_.rows.data());
    // Unless a function of the same name, with no parameter for the object, replaced the method.
    if (method && wanted > 0) {
      program_.refuse(row,
                      wrong_argument_count(name.substr(method->name_start), wanted - 1, given - 1));
    }
    program_.refuse(row, wrong_argument_count(name, wanted, given));
  }

  void bind_assembly(const Row& row, AsmLine& line) const {
    if (line.is_jump()) check_label(row, line.target);
    if (line.form != AsmForm::kCall) return;
    const std::string_view name = line.first.text;
    if (const uint32_t definition = definition_of(name); definition != kNone) {
      line.target = definition;
      return;
    }
    line.form = AsmForm::kCallImport;
    // The index of the name is the Import, for kImportNames is in its order (routines/runtime.h).
    line.target = std::ranges::find(kImportNames, name) - kImportNames.begin();
    if (line.target == kImportNames.size()) {
      program_.refuse(row, concat(quoted_from(row, name), " is neither a function nor an import"),
                      ExitCode::kNotFound);
    }
  }

  void check_label(const Row& row, uint32_t index) const {
    const JumpTarget& label = program_.labels[index];
    if (label.is_placed) return;
    program_.refuse(
        row,
        concat("undefined label ", quoted_from(row, program_.text_of(label.name, kLabelPrefix))),
        ExitCode::kUndefinedLabel);
  }

  // A name as the message of a row quotes it: see parse_asm_line().
  std::string quoted_from(const Row& row, std::string_view name) const {
    const std::string quote = quoted(name);
    return program_.ir.splits_characters(&row - program_.rows.data()) ? join_split_characters(quote)
                                                                      : quote;
  }

  void check_operands(const Row& row) const {
    for (const VariableId id : program_.operands_of(row)) {
      const Variable& variable = program_.variables[id];
      if (variable.is_initialized) continue;
      program_.refuse(
          row, concat("undefined variable ", quoted(program_.text_of(variable.name, kTempPrefix))));
    }
  }

  Program& program_;
  NameId zero_;
  std::vector<uint32_t> definitions_;  // By name.
  std::unordered_map<NameId, VariableId> globals_;
  NameId highest_global_ = 0;
};

}  // namespace

void bind_names(Program& program) { Binder(program).run(); }

}  // namespace orvik::native
