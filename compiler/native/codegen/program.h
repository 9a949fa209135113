// The IR as the back end works on it. Each row is decoded once, and every name in it becomes an
// index into one of the Program's tables.
#pragma once

#include <array>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/native/codegen/asm_syntax.h"
#include "compiler/native/common/error.h"
#include "compiler/native/common/names.h"
#include "compiler/native/ir/ir.h"
#include "compiler/native/routines/runtime.h"

namespace orvik::native {

using VariableId = uint32_t;

constexpr uint32_t kNone = ~uint32_t{0};

// Most names are those of temporaries and labels, such as t7 and L7. They are not interned: their
// NameId is the number, with this bit.
constexpr NameId kNumbered = NameId{1} << 31;

constexpr uint32_t kLargeInteger = uint32_t{1} << 31;
constexpr size_t kMaxArguments = 32;  // What a frame has room for.

// With what `subject` holds for each.
enum class RowKind : uint8_t {
  kNothing,          // Stands for FN, EN or an ignored row, so that rows keep their numbers.
  kIntegerConstant,  // See Program::integer().
  kFloatConstant,    // The name of its text.
  kStringConstant,   // The name of its escaped text.
  kCopy,
  kBinary,
  kUnary,
  kToInteger,
  kToText,
  kCall,     // The callee's name, until bind_names() makes it an index into `functions`.
  kRoutine,  // The number of this call among all those of routines.
  kLabel,    // These three: an index into `labels`.
  kJump,
  kJumpIfFalse,
  kReturn,
  kPrint,
  kPrintLine,
  kNewline,
  kAssembly,  // An index into `assembly`.
};

// clang-format off
enum class Operator : uint8_t {
  kPlus, kMinus, kTimes, kDivide, kQuotient, kRemainder,
  kEqual, kNotEqual, kLess, kGreater, kLessOrEqual, kGreaterOrEqual,
  kLogicalAnd, kLogicalOr, kNot, kUnknown
};
inline constexpr std::array<std::string_view, 15> kOperatorTexts = {
  "+", "-", "*", "/", "//", "%",
  "==", "!=", "<", ">", "<=", ">=",
  "and", "or", "not"
};
// clang-format on

constexpr bool is_arithmetic(Operator op) { return op <= Operator::kRemainder; }
constexpr bool is_equality(Operator op) {
  return op == Operator::kEqual || op == Operator::kNotEqual;
}
constexpr bool is_cmp_op(Operator op) {
  return op >= Operator::kEqual && op <= Operator::kGreaterOrEqual;
}
constexpr bool is_logic(Operator op) {
  return op == Operator::kLogicalAnd || op == Operator::kLogicalOr;
}

struct Row {
  RowKind kind = RowKind::kNothing;
  Operator op = Operator::kUnknown;
  Routine routine = {};
  uint8_t operand_count = 0;
  uint32_t first_operand = 0;      // The variables that it reads, in `operands`.
  VariableId destination = kNone;  // The variable that it writes.
  uint32_t subject = 0;
};

// A name as one function uses it; temporaries are variables too. After bind_names(), all rows
// refer to a global by the variable of the top level.
struct Variable {
  NameId name;
  uint32_t only_write = kNone;  // The row that writes it, if nothing else does.
  uint32_t index : 28 = 0;      // Of its slot in the frame, or among the globals.
  uint32_t is_written : 1 = false;
  uint32_t is_initialized : 1 = false;  // Written other than from itself, as by `x += 1`.
  uint32_t is_declared : 1 = false;     // As a parameter or by a DCL row.
  uint32_t is_global : 1 = false;
};

struct FunctionRecord {
  NameId name = 0;
  std::vector<VariableId> params;
  uint32_t first_row = 0, end_row = 0;
  VariableId first_variable = 0, end_variable = 0;
  VariableId zero = kNone;  // The operand "0", which is a slot that the prologue clears.
  uint32_t slot_count = 0;
  uint32_t definition = 0;  // The last function of this name, which is the one that calls reach.
  bool is_called = false;   // By a CL row.
};

struct JumpTarget {
  NameId name;
  bool is_placed = false;
};

// Refers to the IR, which must outlive it. The IR's text is needed only until the names are bound
// and `names` is detached from it.
struct Program {
  explicit Program(const IrProgram& source) : ir(source) {}

  std::span<const Row> rows_of(const FunctionRecord& function) const {
    return std::span(rows).subspan(function.first_row, function.end_row - function.first_row);
  }
  std::span<const VariableId> operands_of(const Row& row) const {
    return std::span(operands).subspan(row.first_operand, row.operand_count);
  }
  VariableId operand(const Row& row, size_t index = 0) const { return operands_of(row)[index]; }

  // A constant below kLargeInteger is the subject itself; the others are counted from there.
  int64_t integer(const Row& constant) const {
    const uint32_t subject = constant.subject;
    return subject < kLargeInteger ? subject : large_integers[subject - kLargeInteger];
  }

  std::string text_of(NameId name, char prefix) const {
    return name & kNumbered ? concat(std::string(1, prefix), name ^ kNumbered)
                            : std::string(names.text(name));
  }

  // The row of the given kind that alone gives a variable its value, or null.
  const Row* defined_by(VariableId variable, RowKind kind) const {
    const uint32_t row = variables[variable].only_write;
    return row != kNone && rows[row].kind == kind ? &rows[row] : nullptr;
  }

  [[noreturn]] void refuse(const Row& row, const std::string& message,
                           ExitCode code = ExitCode::kInvalidProgram) const {
    throw CompileError(code, message, ir.line_of(&row - rows.data()));
  }

  const IrProgram& ir;
  NameTable names;
  std::vector<FunctionRecord> functions;
  std::vector<Row> rows;
  std::vector<VariableId> operands;
  std::vector<Variable> variables;
  std::vector<int64_t> large_integers;
  std::vector<JumpTarget> labels;
  std::vector<AsmLine> assembly;
  std::deque<std::string> unescaped_assembly;  // The text of the lines that had escapes.
  std::vector<VariableId> declarations;        // Those of the top level, in order.
  uint32_t routine_call_count = 0;
  uint32_t global_count = 0;
  uint32_t main = kNone;
};

// reader.cpp
Program ir_read_functions(const IrProgram& ir);

// binding.cpp: finds what each name stands for, and refuses those that stand for nothing.
void bind_names(Program& program);

}  // namespace orvik::native
