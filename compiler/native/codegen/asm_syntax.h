// The syntax of inline assembly: a small Intel subset for the 64-bit general registers. An operand
// is a register, a decimal integer, [register ± integer], or the name of a variable.
#pragma once

#include <optional>
#include <string_view>

#include "compiler/native/x64/operands.h"

namespace orvik::native {

// clang-format off
enum class AsmForm : uint8_t {
  kBlank, kLabel, kNop, kRet, kJmp, kJcc, kCall, kCallImport,
  kMov, kLea, kPush, kPop, kStep, kNeg, kNot, kImul, kShift, kAlu
};
// clang-format on

struct AsmOperand {
  enum Kind : uint8_t { kAbsent, kRegister, kMemory, kImmediate, kVariable, kTarget };

  Memory memory() const { return {reg, static_cast<int32_t>(value)}; }
  bool uses(Register other) const { return (kind == kRegister || kind == kMemory) && reg == other; }

  Kind kind = kAbsent;
  std::string_view text;
  Register reg = kRax;  // The register, or the base.
  int64_t value = 0;    // The immediate, or the displacement.
};

struct AsmLine {
  bool is_jump() const { return form == AsmForm::kJmp || form == AsmForm::kJcc; }
  // Taking a variable's address counts as writing it.
  std::optional<std::string_view> variable_written() const;
  std::optional<std::string_view> variable_read() const;

  AsmForm form = AsmForm::kBlank;
  uint8_t variant = 0;  // The Alu, Shift or Condition.
  AsmOperand first = {};
  AsmOperand second = {};
  uint32_t target = 0;  // The label, function or Import that `first` names, once that is known.
};

// Throws a CompileError for a line that cannot be assembled. The parser joins the tokens of a line
// with blanks, and a character of more than one byte is a token for each byte: if it says that
// the line `splits_characters`, a message quotes them whole.
AsmLine parse_asm_line(std::string_view text, bool splits_characters = false);

}  // namespace orvik::native
