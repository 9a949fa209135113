// The dispatch on rows; constants, copies, jumps and calls.

#include "compiler/native/codegen/rows.h"

#include <bit>
#include <charconv>
#include <utility>

#include "compiler/native/codegen/assembler.h"

namespace orvik::native {
namespace {

constexpr size_t kMaxSmallFractionDigits = 9;  // 10 to that power fits 32 bits.

std::optional<double> parse_double(std::string_view text) {
  double value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace

void FunctionEmitter::emit() {
  frame_.cg_prologue();
  clear_unset_pointers();
  for (const Row& row : program.rows_of(function_)) cg_row(row);
  frame_.cg_epilogue();
}

// A global starts as 0, but a slot holds what the stack held. So a string, list or dict that may
// be read before it is stored starts as 0 too, which the code that needs it tests for.
void FunctionEmitter::clear_unset_pointers() {
  bool is_cleared = false;
  for (VariableId id = function_.first_variable; id < function_.end_variable; ++id) {
    if (program.variables[id].is_global || !types.unset().may_be_unset(id)) continue;
    if (!(types.of(id) & kPointer)) continue;
    if (!std::exchange(is_cleared, true)) code.emit_mov_ri32(kR10, 0);
    frame_.cg_store_var(kR10, id);
  }
}

void FunctionEmitter::cg_row(const Row& row) {
  switch (row.kind) {
    case RowKind::kNothing: return;
    case RowKind::kIntegerConstant: return cg_row_cn_int(row);
    case RowKind::kFloatConstant: return cg_row_cn_float(row);
    case RowKind::kStringConstant: return cg_row_cn_str(row);
    case RowKind::kCopy:
      frame_.cg_load_var(left(row), kR10);
      return store_result(kR10, types.of(left(row)), row);
    case RowKind::kBinary: return cg_row_bo(row);
    case RowKind::kUnary: return cg_row_un(row);
    case RowKind::kToInteger: return cg_row_to_integer(row);
    case RowKind::kToText: return cg_row_to_text(row);
    case RowKind::kCall: return cg_row_cl(row);
    case RowKind::kRoutine: return cg_row_nv(row);
    case RowKind::kLabel: return code.label_define(addresses.labels[row.subject]);
    case RowKind::kJump: return code.emit_jmp(addresses.labels[row.subject]);
    case RowKind::kJumpIfFalse: return cg_row_jf(row);
    case RowKind::kReturn:
      load_for(types.result_of(function_.definition), left(row), kRax);
      return frame_.emit_return();
    case RowKind::kPrint:
    case RowKind::kPrintLine: return cg_row_pr(row);
    case RowKind::kNewline: return cg_print_newline(frame_.int_buffer());
    case RowKind::kAssembly:
      return Assembler(program, addresses, runtime, frame_, code).asm_line(row);
  }
}

void FunctionEmitter::convert(Register reg, Kinds from, Kinds to) {
  if (!is_float(to) || is_float(from)) return;
  code.emit_cvtsi2sd(kXmm0, reg);
  code.emit_movq_rx(reg, kXmm0);
}

void FunctionEmitter::load_for(Kinds place, VariableId variable, Register reg) {
  frame_.cg_load_var(variable, reg);
  convert(reg, types.of(variable), place);
}

void FunctionEmitter::store_result(Register reg, Kinds value, const Row& row) {
  convert(reg, value, types.of(row.destination));
  frame_.cg_store_var(reg, row.destination);
}

void FunctionEmitter::cg_load_double(VariableId variable, Xmm reg) {
  if (cg_is_float(variable)) return frame_.cg_load_float(variable, reg);
  frame_.cg_load_var(variable, kR10);
  code.emit_cvtsi2sd(reg, kR10);
}

void FunctionEmitter::load_integer_as_double(uint32_t value, Xmm reg) {
  code.emit_mov_ri32(kR10, value);
  code.emit_cvtsi2sd(reg, kR10);
}

void FunctionEmitter::cg_row_cn_int(const Row& row) {
  code.emit_mov_ri(kR10, program.integer(row));
  store_result(kR10, kInteger, row);
}

// A short constant is computed from its digits. Any other is loaded as the nearest double.
void FunctionEmitter::cg_row_cn_float(const Row& row) {
  const std::string_view text = program.names.text(row.subject);
  const bool negative = text.starts_with('-');
  std::string_view fraction_text = text.substr(negative);
  const std::string_view whole_text = take_until(fraction_text, '.');
  const uint64_t whole = whole_text.empty() ? 0 : parse_digits(whole_text).value_or(UINT64_MAX);
  if (whole <= UINT32_MAX && fraction_text.size() <= kMaxSmallFractionDigits) {
    load_small_float(static_cast<uint32_t>(whole), static_cast<uint32_t>(to_num(fraction_text)),
                     fraction_text.size());
    if (negative) runtime.emit_float_negate(kXmm0);
  } else {
    const std::optional<double> value = parse_double(text);
    if (!value) program.refuse(row, concat("no float has the value ", text));
    code.emit_mov_ri64(kR10, std::bit_cast<int64_t>(*value));
    code.emit_movq_xr(kXmm0, kR10);
  }
  frame_.cg_store_float(kXmm0, row.destination);
}

void FunctionEmitter::load_small_float(uint32_t whole, uint32_t fraction, size_t fraction_digits) {
  load_integer_as_double(whole, kXmm0);
  if (fraction_digits == 0) return;
  uint32_t scale = 1;
  for (size_t i = 0; i < fraction_digits; ++i) scale *= 10;
  load_integer_as_double(fraction, kXmm1);
  load_integer_as_double(scale, kXmm2);
  code.emit_divsd(kXmm1, kXmm2);
  code.emit_addsd(kXmm0, kXmm1);
}

void FunctionEmitter::cg_row_cn_str(const Row& row) {
  literals.push_back({code.new_symbol(), ir_unescape(program.names.text(row.subject))});
  code.emit_lea_rip(kR10, literals.back().symbol);
  frame_.cg_store_var(kR10, row.destination);
}

void FunctionEmitter::cg_row_jf(const Row& row) {
  if (cg_is_float(left(row))) {
    compare_with_zero(left(row));
  } else {
    frame_.cg_load_var(left(row), kR10);
    code.emit_test_rr(kR10, kR10);
  }
  code.emit_jcc(kJe, addresses.labels[row.subject]);
}

void FunctionEmitter::compare_with_zero(VariableId variable) {
  frame_.cg_load_float(variable, kXmm0);
  load_integer_as_double(0, kXmm1);
  code.emit_comisd(kXmm0, kXmm1);
}

void FunctionEmitter::cg_row_cl(const Row& row) {
  const std::vector<VariableId>& params = program.functions[row.subject].params;
  for (size_t i = 0; i < row.operand_count; ++i) {
    pass_argument(row, i, i < params.size() ? types.of(params[i]) : 0);
  }
  code.emit_call(addresses.entries[row.subject]);
  store_result(kRax, types.result_of(row.subject), row);
}

void FunctionEmitter::cg_row_nv(const Row& row) {
  const Routine routine = types.routine_for(row);
  for (size_t i = 0; i < row.operand_count; ++i) {
    const Kinds parameter = signature_of(routine).parameters[i];
    if (parameter == kAnything) {
      pass_argument(row, i, types.value_of(row));
    } else if (parameter & kPointer) {
      load_pointer(program.operand(row, i), kArgRegisters[i]);
    } else {
      pass_argument(row, i, parameter);
    }
  }
  runtime.emit_call(routine);
  store_result(kRax, types.value_of(row), row);
}

// Ends the program if 0 stands in for the string, list or dict that is needed.
void FunctionEmitter::load_pointer(VariableId variable, Register reg) {
  frame_.cg_load_var(variable, reg);
  if (!(types.of(variable) & kZero)) return;
  code.emit_test_rr(reg, reg);
  code.emit_jcc(kJe, runtime.not_found());
}

void FunctionEmitter::pass_argument(const Row& row, size_t index, Kinds parameter) {
  const VariableId argument = program.operand(row, index);
  if (index < kArgRegisters.size()) return load_for(parameter, argument, kArgRegisters[index]);
  load_for(parameter, argument, kR10);
  code.emit_mov_store(kR10, {kRsp, static_cast<int32_t>(index) * kWordSize});
}

}  // namespace orvik::native
