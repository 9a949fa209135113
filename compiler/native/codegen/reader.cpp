// Decodes the text of the IR into a Program.

#include <algorithm>
#include <bit>
#include <cstring>

#include "compiler/native/codegen/program.h"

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
  void reserve(size_t count) { by_number_.reserve(count); }
  void begin_function(size_t first_id) { first_id_ = static_cast<uint32_t>(first_id); }

  // The id of `name`, which is `next_id` if this is its first use.
  uint32_t id_of(NameId name, size_t next_id) {
    std::vector<uint32_t>& ids = name & kNumbered ? by_number_ : by_name_;
    const size_t index = name & ~kNumbered;
    if (index >= ids.size()) ids.resize(index + kStep, kNone);
    uint32_t& id = ids[index];
    if (id == kNone || id < first_id_) id = static_cast<uint32_t>(next_id);
    return id;
  }

 private:
  static constexpr size_t kStep = 1024;

  std::vector<uint32_t> by_name_;
  std::vector<uint32_t> by_number_;
  uint32_t first_id_ = 0;
};

class Reader {
 public:
  explicit Reader(const IrProgram& ir) : rest_(ir.text), program_(ir) {
    // Room that is never touched takes no time, whereas growing would copy every row.
    const size_t estimate = ir.text.size() / 8;
    program_.rows.reserve(estimate);
    program_.operands.reserve(estimate);
    program_.variables.reserve(estimate);
    program_.functions.reserve(estimate / 8);
    program_.names.reserve(estimate / 8);
    program_.labels.reserve(estimate);
    variables_.reserve(estimate);
    labels_.reserve(estimate);
  }

  Program run() && {
    while (next_row()) {
      if (tag_ == tag("FN")) read_function();
    }
    return std::move(program_);
  }

 private:
  // Splits the next row into `fields_`, and adds its Row, which is so far nothing.
  bool next_row() {
    if (rest_.empty()) return false;
    program_.rows.emplace_back();
    fields_.clear();
    const char* const end = rest_.data() + rest_.size();
    for (const char *start = rest_.data(), *at = start;; start = ++at) {
      at = field_end(at, end);
      fields_.emplace_back(start, at);
      if (at == end || *at == '\n') {
        rest_ = {at + (at != end), end};
        tag_ = tag(fields_[0]);
        return true;
      }
    }
  }

  // The first separator or line feed from `at` on, or `end`. The text is megabytes of fields a
  // few bytes long, so it is searched a word at a time.
  static const char* field_end(const char* at, const char* end) {
    for (; end - at >= 8; at += 8) {
      uint64_t word = 0;
      std::memcpy(&word, at, sizeof word);
      const uint64_t marks = bytes_equal(word, kFieldSeparator) | bytes_equal(word, '\n');
      if (marks) return at + std::countr_zero(marks) / 8;
    }
    while (at != end && *at != kFieldSeparator && *at != '\n') ++at;
    return at;
  }

  std::string_view field(size_t index) const {
    if (index < fields_.size()) return fields_[index];
    throw CompileError(ExitCode::kNotFound,
                       concat("IR row ", program_.rows.size(), " lacks a field"));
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
    function.params.reserve(fields_.size() - 2);
    for (size_t i = 2; i < fields_.size(); ++i) {
      function.params.push_back(variable(fields_[i]));
      program_.variables[function.params.back()].is_declared = true;
    }
    while (next_row() && tag_ != tag("EN")) read_row();
    function.end_row = static_cast<uint32_t>(program_.rows.size());
    function.end_variable = static_cast<VariableId>(program_.variables.size());
    program_.functions.push_back(std::move(function));
  }

  void read_row() {
    switch (tag_) {
      case tag("CN"): return read_constant();
      case tag("DCL"): return read_declaration();
      case tag("LD"):
      case tag("ST"): return set_computation(RowKind::kCopy, 2, 1);
      case tag("BO"): return read_operation(RowKind::kBinary, 2);
      case tag("UN"): return read_operation(RowKind::kUnary, 1);
      case tag("CL"): return set_call(RowKind::kCall, program_.names.intern(field(2)));
      case tag("NV"): return read_routine_call();
      case tag("LB"): return place_label(label(labels_, field(1)));
      case tag("JP"): return set_row(RowKind::kJump, label(labels_, field(1)));
      case tag("JF"): return set_use(RowKind::kJumpIfFalse, label(labels_, field(2)));
      case tag("RT"): return set_use(RowKind::kReturn);
      case tag("PR"): return set_use(RowKind::kPrintLine);
      case tag("PRW"): return set_use(RowKind::kPrint);
      case tag("PN"): return set_row(RowKind::kNewline);
      case tag("AS"): return read_assembly();
    }
  }

  void read_constant() {
    const std::string_view text = field(3);
    if (field(2) == "I") {
      set_row(RowKind::kIntegerConstant, integer_subject(to_num(text)));
    } else {
      set_row(field(2) == "F" ? RowKind::kFloatConstant : RowKind::kStringConstant,
              program_.names.intern(text));
    }
    row().destination = variable(field(1));
  }

  uint32_t integer_subject(int64_t value) {
    if (value >= 0 && value < kLargeInteger) return static_cast<uint32_t>(value);
    program_.large_integers.push_back(value);
    return kLargeInteger + static_cast<uint32_t>(program_.large_integers.size() - 1);
  }

  void read_declaration() {
    set_computation(RowKind::kCopy, 2, 1);
    program_.variables[row().destination].is_declared = true;
    if (in_main_) program_.declarations.push_back(row().destination);
  }

  void read_operation(RowKind kind, size_t operand_count) {
    set_computation(kind, 3, operand_count);
    row().op = operator_named(field(2));
    if (kind == RowKind::kUnary && row().op != Operator::kMinus && row().op != Operator::kNot) {
      row().kind = RowKind::kCopy;
    }
  }

  // For some routines the code depends on the types, which only the back end knows for certain.
  // The other names are those of kRoutines, as kBuiltins of front/postfix.cpp gives them.
  void read_routine_call() {
    const std::string_view name = field(2);
    if (name == "int" || name == "str" || name == "to_str") {
      require_arguments(1);
      return set_call(name == "int" ? RowKind::kToInteger : RowKind::kToText, 0);
    }
    const std::optional<Routine> routine = find_routine(name);
    if (!routine) {
      program_.refuse(row(), concat("unknown method ", quoted(name)), ExitCode::kUndefinedLabel);
    }
    require_arguments(signature_of(*routine).arity());
    if (routine == Routine::kStrConcat) {
      set_call(RowKind::kBinary, 0);
      row().op = Operator::kPlus;
    } else {
      set_call(RowKind::kRoutine, program_.routine_call_count++);
      row().routine = *routine;
    }
  }

  void read_assembly() {
    std::string_view text = field(1);
    if (text.find('\\') != std::string_view::npos) {
      text = program_.unescaped_assembly.emplace_back(ir_unescape(text));
    }
    AsmLine line = parse_asm_line(text, program_.ir.splits_characters(program_.rows.size() - 1));
    if (line.form == AsmForm::kBlank) return;
    if (line.form == AsmForm::kLabel) return place_label(label(asm_labels_, line.first.text));
    if (line.is_jump()) line.target = label(asm_labels_, line.first.text);
    set_row(RowKind::kAssembly, static_cast<uint32_t>(program_.assembly.size()));
    if (const auto name = line.variable_written()) row().destination = variable(*name);
    if (const auto name = line.variable_read()) add_operand(*name);
    program_.assembly.push_back(line);
  }

  size_t argument_count() const { return fields_.size() - 3; }

  void require_arguments(size_t wanted) {
    if (argument_count() == wanted) return;
    program_.refuse(row(), wrong_argument_count(field(2), wanted, argument_count()));
  }

  void set_call(RowKind kind, uint32_t callee) {
    if (argument_count() > kMaxArguments) {
      program_.refuse(row(), concat("a call takes at most ", kMaxArguments, " arguments"));
    }
    set_computation(kind, 3, argument_count());
    row().subject = callee;
  }

  // Slots are handed out in the order in which variables are first met: the destination first.
  void set_computation(RowKind kind, size_t first_field, size_t operand_count) {
    set_row(kind);
    row().destination = variable(field(1));
    for (size_t i = 0; i < operand_count; ++i) add_operand(field(first_field + i));
  }

  void set_use(RowKind kind, uint32_t subject = 0) {
    set_row(kind, subject);
    add_operand(field(1));
  }

  void place_label(uint32_t label) {
    program_.labels[label].is_placed = true;
    set_row(RowKind::kLabel, label);
  }

  void set_row(RowKind kind, uint32_t subject = 0) {
    row().kind = kind;
    row().first_operand = static_cast<uint32_t>(program_.operands.size());
    row().subject = subject;
  }

  Row& row() { return program_.rows.back(); }

  void add_operand(std::string_view name) {
    program_.operands.push_back(variable(name));
    ++row().operand_count;
  }

  // A number indexes a table, so one that is out of all proportion is treated as a plain name.
  NameId name_of(std::string_view text, char prefix) {
    const uint32_t number = number_after(prefix, text);
    return number != 0 && number < program_.ir.text.size() ? number | kNumbered
                                                           : program_.names.intern(text);
  }

  // Inline, since every operand of every row comes here.
  [[gnu::always_inline]] VariableId variable(std::string_view text) {
    const NameId name = name_of(text, kTempPrefix);
    const VariableId id = variables_.id_of(name, program_.variables.size());
    if (id == program_.variables.size()) program_.variables.push_back(Variable{name});
    return id;
  }

  uint32_t label(LocalNames& names, std::string_view text) {
    const NameId name = name_of(text, kLabelPrefix);
    const uint32_t id = names.id_of(name, program_.labels.size());
    if (id == program_.labels.size()) program_.labels.push_back({name});
    return id;
  }

  std::string_view rest_;
  std::vector<std::string_view> fields_;
  uint32_t tag_ = 0;  // Of fields_[0].

  Program program_;
  bool in_main_ = false;
  LocalNames variables_;
  LocalNames labels_;
  LocalNames asm_labels_;
};

}  // namespace

Program ir_read_functions(const IrProgram& ir) { return Reader(ir).run(); }

}  // namespace orvik::native
