// Decodes the text of the IR into a Program.

#include <algorithm>

#include "compiler/native/codegen/program.h"
#include "compiler/native/common/error.h"
#include "compiler/native/runtime/runtime.h"

namespace orvik::native {
namespace {

// A tag as a number, for a switch.
constexpr uint32_t tag(std::string_view text) {
  uint32_t number = 0;
  for (const unsigned char c : text) number = number << 8 | c;
  return text.size() <= sizeof number ? number : 0;
}

Operator operator_named(std::string_view text) {
  const auto found =
      std::ranges::find_if(kOperatorTexts, [text](auto op) { return same_text(op, text); });
  return static_cast<Operator>(found - kOperatorTexts.begin());
}

// What names stand for within one function. Ids only ever grow, so an entry below the function's
// first id belongs to an earlier function, and starting the next one clears nothing.
class LocalNames {
 public:
  void begin_function(size_t first_id) { first_id_ = static_cast<uint32_t>(first_id); }

  // The id of `name`, which is `next_id` if this is its first use.
  uint32_t id_of(NameId name, size_t next_id) {
    if (name >= ids_.size()) ids_.resize(2 * size_t{name} + 1, kNone);
    uint32_t& id = ids_[name];
    if (id == kNone || id < first_id_) id = static_cast<uint32_t>(next_id);
    return id;
  }

 private:
  std::vector<uint32_t> ids_;
  uint32_t first_id_ = 0;
};

class Reader {
 public:
  explicit Reader(const IrProgram& ir) : rest_(ir.text), lines_(ir.lines) {
    // Room that is never used costs nothing, whereas growing would copy every row.
    const size_t estimate = ir.text.size() / 8;
    program_.rows.reserve(estimate);
    program_.operands.reserve(estimate);
    program_.variables.reserve(estimate);
  }

  Program run() && {
    while (next_row()) {
      if (tag(fields_[0]) == tag("FN")) read_function();
    }
    return std::move(program_);
  }

 private:
  // Splits the next row into `fields_`.
  bool next_row() {
    if (rest_.empty()) return false;
    line_ = row_number_ < lines_.size() ? lines_[row_number_] : 0;
    ++row_number_;
    fields_.clear();
    const char* const end = rest_.data() + rest_.size();
    for (const char *start = rest_.data(), *at = start;; start = ++at) {
      while (at != end && *at != kFieldSeparator && *at != '\n') ++at;
      fields_.emplace_back(start, at);
      if (at == end || *at == '\n') {
        rest_ = {at + (at != end), end};
        return true;
      }
    }
  }

  std::string_view field(size_t index) const {
    if (index < fields_.size()) return fields_[index];
    throw CompileError(ExitCode::kNotFound, concat("IR row ", row_number_, " lacks a field"));
  }

  void read_function() {
    FunctionRecord function;
    function.name = program_.names.intern(field(1));
    function.first_row = static_cast<uint32_t>(program_.rows.size());
    function.first_variable = static_cast<VariableId>(program_.variables.size());
    in_main_ = field(1) == kMainFunction;
    variables_.begin_function(function.first_variable);
    labels_.begin_function(program_.labels.size());
    asm_labels_.begin_function(program_.labels.size());
    for (size_t i = 2; i < fields_.size(); ++i) {
      function.params.push_back(variable(fields_[i]));
      program_.variables[function.params.back()].is_declared = true;
    }
    while (next_row() && tag(fields_[0]) != tag("EN")) read_row();
    function.end_row = static_cast<uint32_t>(program_.rows.size());
    function.end_variable = static_cast<VariableId>(program_.variables.size());
    program_.functions.push_back(std::move(function));
  }

  void read_row() {
    switch (tag(fields_[0])) {
      case tag("CN"): return read_constant();
      case tag("DCL"): return read_declaration();
      case tag("LD"):
      case tag("ST"): return add_computation(RowKind::kCopy, 2, 1);
      case tag("BO"): return read_operation(RowKind::kBinary, 2);
      case tag("UN"): return read_operation(RowKind::kUnary, 1);
      case tag("CL"): return add_call(RowKind::kCall, program_.names.intern(field(2)));
      case tag("NV"): return read_routine_call();
      case tag("LB"): return place_label(label(labels_, field(1)));
      case tag("JP"): return add_row(RowKind::kJump, label(labels_, field(1)));
      case tag("JF"): return add_use(RowKind::kJumpIfFalse, label(labels_, field(2)));
      case tag("RT"): return add_use(RowKind::kReturn);
      case tag("PR"): return add_use(RowKind::kPrintLine);
      case tag("PRW"): return add_use(RowKind::kPrint);
      case tag("PN"): return add_row(RowKind::kNewline);
      case tag("AS"): return read_assembly();
    }
  }

  void read_constant() {
    const std::string_view text = field(3);
    if (field(2) == "I") {
      add_row(RowKind::kIntegerConstant, static_cast<uint32_t>(program_.integers.size()));
      program_.integers.push_back(to_num(text));
    } else {
      add_row(field(2) == "F" ? RowKind::kFloatConstant : RowKind::kStringConstant,
              program_.names.intern(text));
    }
    row().destination = variable(field(1));
  }

  void read_declaration() {
    add_computation(RowKind::kCopy, 2, 1);
    program_.variables[row().destination].is_declared = true;
    if (in_main_) program_.declarations.push_back(row().destination);
  }

  void read_operation(RowKind kind, size_t operand_count) {
    add_computation(kind, 3, operand_count);
    row().op = operator_named(field(2));
    if (kind == RowKind::kUnary && row().op != Operator::kMinus && row().op != Operator::kNot) {
      row().kind = RowKind::kCopy;
    }
  }

  // For some routines the code depends on the types, which only the back end knows for certain.
  void read_routine_call() {
    const std::string_view name = field(2);
    if (name == "int" || name == "str" || name == "to_str") {
      require_arguments(1);
      return add_call(name == "int" ? RowKind::kToInteger : RowKind::kToText, 0);
    }
    const std::optional<Routine> routine = find_routine(name);
    if (!routine) {
      throw CompileError(ExitCode::kUndefinedLabel, concat("unknown method '", name, "'"), line_);
    }
    require_arguments(signature_of(*routine).arity());
    if (routine == Routine::kStrConcat) {
      add_call(RowKind::kBinary, 0);
      row().op = Operator::kPlus;
    } else {
      add_call(RowKind::kRoutine, static_cast<uint32_t>(*routine));
    }
  }

  void read_assembly() {
    AsmLine line = parse_asm_line(field(1));
    if (line.form == AsmForm::kBlank) return;
    if (line.form == AsmForm::kLabel) return place_label(label(asm_labels_, line.first.text));
    if (line.is_jump()) line.target = label(asm_labels_, line.first.text);
    add_row(RowKind::kAssembly, static_cast<uint32_t>(program_.assembly.size()));
    if (const auto name = line.variable_written()) row().destination = variable(*name);
    if (const auto name = line.variable_read()) add_operand(*name);
    program_.assembly.push_back(line);
  }

  size_t argument_count() const { return fields_.size() - 3; }

  void require_arguments(size_t wanted) const {
    if (argument_count() == wanted) return;
    throw CompileError(ExitCode::kInvalidProgram,
                       wrong_argument_count(field(2), wanted, argument_count()), line_);
  }

  void add_call(RowKind kind, uint32_t callee) {
    if (argument_count() > kMaxArguments) {
      throw CompileError(ExitCode::kInvalidProgram,
                         concat("a call takes at most ", kMaxArguments, " arguments"), line_);
    }
    add_computation(kind, 3, argument_count());
    row().subject = callee;
  }

  // Slots are handed out in the order in which variables are first met: the destination first.
  void add_computation(RowKind kind, size_t first_field, size_t operand_count) {
    add_row(kind);
    row().destination = variable(field(1));
    for (size_t i = 0; i < operand_count; ++i) add_operand(field(first_field + i));
  }

  void add_use(RowKind kind, uint32_t subject = 0) {
    add_row(kind, subject);
    add_operand(field(1));
  }

  void place_label(uint32_t label) {
    program_.labels[label].is_placed = true;
    add_row(RowKind::kLabel, label);
  }

  void add_row(RowKind kind, uint32_t subject = 0) {
    const auto first_operand = static_cast<uint32_t>(program_.operands.size());
    program_.rows.push_back(
        {.kind = kind, .first_operand = first_operand, .subject = subject, .line = line_});
  }

  Row& row() { return program_.rows.back(); }

  void add_operand(std::string_view name) {
    program_.operands.push_back(variable(name));
    ++row().operand_count;
  }

  VariableId variable(std::string_view text) {
    const NameId name = program_.names.intern(text);
    const VariableId id = variables_.id_of(name, program_.variables.size());
    if (id == program_.variables.size()) program_.variables.push_back({name});
    return id;
  }

  uint32_t label(LocalNames& names, std::string_view text) {
    const uint32_t id = names.id_of(program_.names.intern(text), program_.labels.size());
    if (id == program_.labels.size()) program_.labels.push_back({text});
    return id;
  }

  std::string_view rest_;
  std::span<const uint32_t> lines_;
  size_t row_number_ = 0;
  uint32_t line_ = 0;
  std::vector<std::string_view> fields_;

  Program program_;
  bool in_main_ = false;
  LocalNames variables_;
  LocalNames labels_;
  LocalNames asm_labels_;
};

}  // namespace

Program ir_read_functions(const IrProgram& ir) { return Reader(ir).run(); }

}  // namespace orvik::native
