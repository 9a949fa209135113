// The code of BO and UN rows. Integers are computed in r10 and r11, floats in xmm0 and xmm1.

#include "compiler/native/codegen/rows.h"

namespace orvik::native {
namespace {

// In the order of Operator. comisd sets the flags as an unsigned comparison would.
constexpr Condition kSignedConditions[] = {kJe, kJne, kJl, kJg, kJle, kJge};
constexpr Condition kFloatConditions[] = {kJe, kJne, kJb, kJa, kJbe, kJae};

constexpr size_t comparison_index(Operator op) {
  return static_cast<size_t>(op) - static_cast<size_t>(Operator::kEqual);
}

}  // namespace

void FunctionEmitter::cg_row_bo(const Row& row) {
  const bool has_float = cg_is_float(left(row)) || cg_is_float(right(row));
  const bool has_text = cg_is_str(left(row)) || cg_is_str(right(row));
  if (is_cmp_op(row.op)) {
    if (has_text) return cg_str_cmp(row);
    return has_float ? cg_float_cmp(row) : cg_int_cmp(row);
  }
  if (is_logic(row.op)) return cg_row_bo_logic(row);
  if (!is_arithmetic(row.op)) return;
  if (has_text) return cg_str_concat(row);
  return has_float || row.op == Operator::kDivide ? cg_float_arith(row) : cg_int_arith(row);
}

void FunctionEmitter::cg_int_arith(const Row& row) {
  frame_.cg_load_var(left(row), kR10);
  frame_.cg_load_var(right(row), kR11);
  if (row.op == Operator::kPlus || row.op == Operator::kMinus) {
    code.emit_alu_rr(row.op == Operator::kPlus ? kAdd : kSub, kR10, kR11);
  } else if (row.op == Operator::kTimes) {
    code.emit_mov_rr(kRax, kR10);
    code.emit_imul_rr(kRax, kR11);
    code.emit_mov_rr(kR10, kRax);
  } else {
    cg_int_division(row);
  }
  store_result(kR10, kInteger, row);
}

void FunctionEmitter::cg_int_division(const Row& row) {
  const Row* divisor = program.defined_by(right(row), RowKind::kIntegerConstant);
  code.emit_mov_rr(kRax, kR10);
  if (!divisor || program.integer(*divisor) <= 0) runtime.emit_division_check(kR11);
  code.emit_cqo();
  code.emit_idiv(kR11);
  code.emit_mov_rr(kR10, row.op == Operator::kRemainder ? kRdx : kRax);
}

void FunctionEmitter::cg_float_arith(const Row& row) {
  cg_load_double(left(row), kXmm0);
  cg_load_double(right(row), kXmm1);
  switch (row.op) {
    case Operator::kPlus: code.emit_addsd(kXmm0, kXmm1); break;
    case Operator::kMinus: code.emit_subsd(kXmm0, kXmm1); break;
    case Operator::kTimes: code.emit_mulsd(kXmm0, kXmm1); break;
    case Operator::kRemainder: cg_float_remainder(); break;
    default: code.emit_divsd(kXmm0, kXmm1);
  }
  if (row.op == Operator::kQuotient) cg_float_truncate();
  frame_.cg_store_float(kXmm0, row.destination);
}

// xmm0 %= xmm1. Subtracting a rounded quotient times the divisor would not be exact; fprem is, but
// it reduces a large dividend in steps, and says in its status word that more are to come.
void FunctionEmitter::cg_float_remainder() {
  constexpr int kIncomplete = 0x400;
  const Memory dividend = frame_.int_buffer(), divisor = dividend + kWordSize;
  const Label reduce = code.new_label();
  code.emit_movsd_store(kXmm0, dividend);
  code.emit_movsd_store(kXmm1, divisor);
  code.emit_fld(divisor);
  code.emit_fld(dividend);
  code.label_define(reduce);
  code.emit_fprem();
  code.emit_fnstsw_ax();
  code.emit_alu_ri(kAnd, kRax, kIncomplete);
  code.emit_jcc(kJne, reduce);
  code.emit_fstp(dividend);
  code.emit_fstp(divisor);
  code.emit_movsd_load(kXmm0, dividend);
}

// Drops the fraction of xmm0. What is too large for an integer has none, and converts to the
// smallest integer, which alone overflows when 1 is taken from it.
void FunctionEmitter::cg_float_truncate() {
  const Label done = code.new_label();
  code.emit_cvttsd2si(kR10, kXmm0);
  code.emit_alu_ri(kCmp, kR10, 1);
  code.emit_jcc(kJo, done);
  code.emit_cvtsi2sd(kXmm0, kR10);
  code.label_define(done);
}

void FunctionEmitter::cg_str_concat(const Row& row) {
  load_pointer(left(row), kRcx);
  load_pointer(right(row), kRdx);
  runtime.emit_call(Routine::kStrConcat);
  frame_.cg_store_var(kRax, row.destination);
}

void FunctionEmitter::set_rax_if(Register a, Condition condition, Register b) {
  code.emit_xor_rr(kRax, kRax);
  code.emit_alu_rr(kCmp, a, b);
  code.emit_setcc(condition, kRax);
}

void FunctionEmitter::cg_int_cmp(const Row& row) {
  frame_.cg_load_var(left(row), kR10);
  frame_.cg_load_var(right(row), kR11);
  set_rax_if(kR10, kSignedConditions[comparison_index(row.op)], kR11);
  store_result(kRax, kInteger, row);
}

void FunctionEmitter::cg_float_cmp(const Row& row) {
  cg_load_double(left(row), kXmm0);
  cg_load_double(right(row), kXmm1);
  code.emit_xor_rr(kRax, kRax);
  code.emit_comisd(kXmm0, kXmm1);
  code.emit_setcc(kFloatConditions[comparison_index(row.op)], kRax);
  store_result(kRax, kInteger, row);
}

void FunctionEmitter::cg_str_cmp(const Row& row) {
  const Label done = code.new_label();
  frame_.cg_load_var(left(row), kRcx);
  frame_.cg_load_var(right(row), kRdx);
  if ((types.of(left(row)) | types.of(right(row))) & kZero) {
    // A 0 in place of a string has no bytes to compare, and equals only another 0.
    set_rax_if(kRcx, kJe, kRdx);
    for (const Register side : {kRcx, kRdx}) {
      code.emit_test_rr(side, side);
      code.emit_jcc(kJe, done);
    }
  }
  runtime.emit_call(Routine::kStrEq);
  code.label_define(done);
  if (row.op == Operator::kNotEqual) {
    code.emit_mov_ri32(kRdx, 1);
    code.emit_alu_rr(kSub, kRdx, kRax);
    code.emit_mov_rr(kRax, kRdx);
  }
  store_result(kRax, kInteger, row);
}

// The parser turns `and` and `or` into jumps; this row comes only from other producers of IR.
void FunctionEmitter::cg_row_bo_logic(const Row& row) {
  const Label is_false = code.new_label(), is_true = code.new_label(), done = code.new_label();
  const bool is_and = row.op == Operator::kLogicalAnd;
  frame_.cg_load_var(left(row), kR10);
  code.emit_test_rr(kR10, kR10);
  code.emit_jcc(is_and ? kJe : kJne, is_and ? is_false : is_true);

  frame_.cg_load_var(right(row), kR11);
  code.emit_xor_rr(kRax, kRax);
  code.emit_test_rr(kR11, kR11);
  code.emit_setcc(kJne, kRax);
  store_result(kRax, kInteger, row);
  code.emit_jmp(done);

  code.label_define(is_false);
  code.emit_xor_rr(kRax, kRax);
  store_result(kRax, kInteger, row);
  code.emit_jmp(done);

  code.label_define(is_true);
  code.emit_mov_ri32(kRax, 1);
  store_result(kRax, kInteger, row);
  code.label_define(done);
}

void FunctionEmitter::cg_row_un(const Row& row) {
  if (row.op == Operator::kNot) return cg_not(row);
  if (cg_is_float(left(row))) {
    frame_.cg_load_float(left(row), kXmm0);
    runtime.emit_float_negate(kXmm0);
    frame_.cg_store_float(kXmm0, row.destination);
  } else {
    frame_.cg_load_var(left(row), kR10);
    code.emit_neg(kR10);
    store_result(kR10, kInteger, row);
  }
}

void FunctionEmitter::cg_not(const Row& row) {
  if (cg_is_float(left(row))) {
    code.emit_xor_rr(kRax, kRax);
    compare_with_zero(left(row));
  } else {
    frame_.cg_load_var(left(row), kR10);
    code.emit_xor_rr(kRax, kRax);
    code.emit_test_rr(kR10, kR10);
  }
  code.emit_setcc(kJe, kRax);
  code.emit_mov_rr(kR10, kRax);
  store_result(kR10, kInteger, row);
}

}  // namespace orvik::native
