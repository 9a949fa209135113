// The code that prints a value, and that converts between numbers and strings.

#include "compiler/native/codegen/rows.h"

namespace orvik::native {

// Emits the one form that the type calls for, or both with a test for a string that may be 0.
void FunctionEmitter::text_or_integer(VariableId variable,
                                      const std::function<void()>& emit_for_text,
                                      const std::function<void()>& emit_for_integer) {
  if (!cg_is_str(variable)) return emit_for_integer();
  if (!(types.of(variable) & kZero)) return emit_for_text();
  const Label is_zero = code.new_label(), done = code.new_label();
  frame_.cg_load_var(variable, kR10);
  code.emit_test_rr(kR10, kR10);
  code.emit_jcc(kJe, is_zero);
  emit_for_text();
  code.emit_jmp(done);
  code.label_define(is_zero);
  emit_for_integer();
  code.label_define(done);
}

void FunctionEmitter::cg_row_pr(const Row& row) {
  const VariableId value = left(row);
  if (cg_is_float(value)) {
    cg_print_float(value);
  } else {
    text_or_integer(
        value, [&] { cg_print_str(value); }, [&] { cg_print_int(value); });
  }
  if (row.kind != RowKind::kPrintLine) return;
  cg_print_newline(cg_is_float(value) ? frame_.float_buffer() : frame_.int_buffer());
}

void FunctionEmitter::cg_print_int(VariableId variable) {
  frame_.cg_load_var(variable, kRcx);
  code.emit_lea(kRdx, frame_.int_buffer());
  runtime.emit_call(Routine::kIntToStr);
  write_buffer(frame_.int_buffer());
}

void FunctionEmitter::cg_print_str(VariableId variable) {
  frame_.cg_load_var(variable, kRcx);
  runtime.emit_call(Routine::kStrlen);
  code.emit_mov_rr(kRdx, kRax);
  frame_.cg_load_var(variable, kRcx);
  runtime.emit_call(Routine::kWrite);
}

void FunctionEmitter::cg_print_float(VariableId variable) {
  format_float(variable);
  write_buffer(frame_.float_buffer());
}

void FunctionEmitter::cg_print_newline(Memory buffer) {
  code.emit_mov_ri32(kR10, '\n');
  code.emit_mov_store8(kR10, buffer);
  code.emit_lea(kRcx, buffer);
  code.emit_mov_ri32(kRdx, 1);
  runtime.emit_call(Routine::kWrite);
}

void FunctionEmitter::format_float(VariableId variable) {
  frame_.cg_load_float(variable, kXmm0);
  code.emit_lea(kRdx, frame_.float_buffer());
  runtime.emit_call(Routine::kFtoa);
}

// The length is in rax.
void FunctionEmitter::write_buffer(Memory buffer) {
  code.emit_lea(kRcx, buffer);
  code.emit_mov_rr(kRdx, kRax);
  runtime.emit_call(Routine::kWrite);
}

// str(value) and to_str(value): the text that print would write.
void FunctionEmitter::cg_row_to_text(const Row& row) {
  const VariableId value = left(row);
  if (cg_is_float(value)) {
    format_float(value);
    code.emit_lea(kRcx, frame_.float_buffer());
    runtime.emit_call(Routine::kStrNew);
  } else {
    text_or_integer(
        value, [&] { frame_.cg_load_var(value, kRax); },
        [&] { call_with(Routine::kToStr, value); });
  }
  frame_.cg_store_var(kRax, row.destination);
}

// int(value): a float without its fraction, or a string as to_num reads it.
void FunctionEmitter::cg_row_to_integer(const Row& row) {
  const VariableId value = left(row);
  if (cg_is_float(value)) {
    frame_.cg_load_float(value, kXmm0);
    code.emit_cvttsd2si(kRax, kXmm0);
  } else {
    text_or_integer(
        value, [&] { call_with(Routine::kToNum, value); },
        [&] { frame_.cg_load_var(value, kRax); });
  }
  store_result(kRax, kInteger, row);
}

void FunctionEmitter::call_with(Routine routine, VariableId argument) {
  frame_.cg_load_var(argument, kRcx);
  runtime.emit_call(routine);
}

}  // namespace orvik::native
