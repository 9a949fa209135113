// Numbers to text and back, and floor division.

#include <bit>
#include <limits>

#include "compiler/native/routines/routine_writer.h"

namespace orvik::native {

// int_to_str(integer, buffer): the number of characters. It changes neither rsi nor any xmm.
void RoutineWriter::emit_rt_int_to_str() {
  constexpr Memory buffer = slot(0);
  const Label positive = label(), next_digit = label(), next_character = label();
  enter(48);
  store(kRdx, buffer);
  code_.emit_mov_rr(kR8, kRdx);
  code_.emit_mov_rr(kRax, kRcx);
  set(kR11, 0);
  jump_if(kRax, kJge, 0, positive);
  set(kR10, '-');
  code_.emit_mov_store8(kR10, {kR8});
  add(kR8, 1);
  code_.emit_neg(kRax);
  place(positive);

  // The digits come last first, so they wait on the stack. Dividing unsigned gets the smallest
  // integer right, which is its own negation.
  set(kR10, 10);
  place(next_digit);
  code_.emit_xor_rr(kRdx, kRdx);
  code_.emit_div(kR10);
  add(kRdx, '0');
  code_.emit_push(kRdx);
  add(kR11, 1);
  jump_if(kRax, kJne, 0, next_digit);

  place(next_character);
  code_.emit_pop(kRdx);
  code_.emit_mov_store8(kRdx, {kR8});
  add(kR8, 1);
  add(kR11, -1);
  code_.emit_jcc(kJne, next_character);
  code_.emit_mov_store8(kR11, {kR8});
  code_.emit_mov_rr(kRax, kR8);
  code_.emit_alu_rm(kSub, kRax, buffer);
  leave();
}

// ftoa(double in xmm0, buffer in rdx): the number of characters. In it and its steps below, rsi is
// the end of the text, xmm0 is what remains to be written, and xmm3 is 10.
void RoutineWriter::emit_rt_ftoa() {
  constexpr Memory buffer = slot_below_saves(0), exponent = slot_below_saves(1);
  const Label is_number = label(), positive = label(), finished = label();
  enter_saving_rsi_rdi(64);
  store(kRdx, buffer);
  code_.emit_mov_rr(kRsi, kRdx);
  set(kR10, 10);
  code_.emit_cvtsi2sd(kXmm3, kR10);

  code_.emit_comisd(kXmm0, kXmm0);
  code_.emit_jcc(kJnp, is_number);
  append_text("nan");
  code_.emit_jmp(finished);
  place(is_number);

  code_.emit_movq_rx(kRax, kXmm0);
  jump_if(kRax, kJge, 0, positive);
  append_text("-");
  runtime_.emit_float_negate(kXmm0);
  place(positive);

  scale_huge_float(exponent, finished);
  split_off_integer(kRcx);
  append_integer();
  append_fraction();
  load(kRcx, exponent);
  jump_if_zero(kRcx, finished);
  append_text("e+");
  append_integer();

  place(finished);
  terminate_string({kRsi});
  code_.emit_mov_rr(kRax, kRsi);
  code_.emit_alu_rm(kSub, kRax, buffer);
  leave();
}

// From 2^63 up no integer holds the whole part, so such a number is brought below 10 and written
// with an exponent. Positive doubles are in the order of their bits.
void RoutineWriter::scale_huge_float(Memory exponent, Label finished) {
  const Label divide = label(), scaled = label();
  set(kRcx, 0);
  code_.emit_movq_rx(kRax, kXmm0);
  set(kR10, std::bit_cast<int64_t>(0x1p63));
  jump_if(kRax, kJb, kR10, scaled);
  set(kR10, std::bit_cast<int64_t>(std::numeric_limits<double>::infinity()));
  jump_if(kRax, kJb, kR10, divide);
  append_text("inf");
  code_.emit_jmp(finished);

  place(divide);
  code_.emit_divsd(kXmm0, kXmm3);
  add(kRcx, 1);
  code_.emit_comisd(kXmm0, kXmm3);
  code_.emit_jcc(kJae, divide);
  place(scaled);
  store(kRcx, exponent);
}

// The point and six digits, cut off rather than rounded, without the zeros after the first digit.
void RoutineWriter::append_fraction() {
  constexpr int kDigits = 6;
  const Label next_digit = label(), trim = label(), trimmed = label();
  append_text(".");
  code_.emit_mov_rr(kRdi, kRsi);
  set(kRcx, kDigits);
  place(next_digit);
  code_.emit_mulsd(kXmm0, kXmm3);
  split_off_integer(kRax);
  add(kRax, '0');
  code_.emit_mov_store8(kRax, {kRsi});
  add(kRsi, 1);
  add(kRcx, -1);
  code_.emit_jcc(kJne, next_digit);

  // Step back to the last digit that stays.
  place(trim);
  add(kRsi, -1);
  jump_if(kRsi, kJe, kRdi, trimmed);
  code_.emit_movzx_load8(kRax, {kRsi});
  jump_if(kRax, kJe, '0', trim);
  place(trimmed);
  add(kRsi, 1);
}

void RoutineWriter::split_off_integer(Register whole) {
  code_.emit_cvttsd2si(whole, kXmm0);
  code_.emit_cvtsi2sd(kXmm1, whole);
  code_.emit_subsd(kXmm0, kXmm1);
}

void RoutineWriter::append_text(std::string_view text) {
  for (const char c : text) {
    set(kR10, c);
    code_.emit_mov_store8(kR10, {kRsi});
    add(kRsi, 1);
  }
}

// The integer is in rcx.
void RoutineWriter::append_integer() {
  code_.emit_mov_rr(kRdx, kRsi);
  call(Routine::kIntToStr);
  code_.emit_alu_rr(kAdd, kRsi, kRax);
}

// to_str(integer)
void RoutineWriter::emit_rt_to_str() {
  constexpr Memory text = slot_below_saves(0), length = slot_below_saves(1);
  constexpr Memory buffer = slot_below_saves(4);  // Three slots, for 20 characters and a zero.
  enter_saving_rsi_rdi(80);
  code_.emit_lea(kRdx, buffer);
  store(kRdx, text);
  call(Routine::kIntToStr);
  store(kRax, length);
  copy_to_new_string(text, length);
  leave();
}

// div(a, b): the quotient, rounded down.
void RoutineWriter::emit_rt_div() {
  const Label done = label();
  enter(0);
  code_.emit_mov_rr(kR10, kRdx);
  code_.emit_mov_rr(kRax, kRcx);
  runtime_.emit_division_check(kR10);
  code_.emit_cqo();
  code_.emit_idiv(kR10);
  // The processor rounds toward zero, which is up when the signs differ.
  jump_if_zero(kRdx, done);
  code_.emit_xor_rr(kRcx, kR10);
  code_.emit_jcc(kJns, done);
  add(kRax, -1);
  place(done);
  leave();

  // The checks in generated code jump here too. All arrive with rsp aligned.
  place(runtime_.invalid_division());
  code_.emit_sub_rsp(32);
  exit_with(ExitCode::kInvalidDivision);
}

// to_num(string): an optional minus sign and the digits after it, wrapping at 64 bits.
void RoutineWriter::emit_rt_to_num() {
  const Label next = label(), digits_read = label(), done = label();
  enter(48);
  set(kRax, 0);
  set(kR11, 10);
  code_.emit_movzx_load8(kR9, {kRcx});
  jump_if(kR9, kJne, '-', next);
  add(kRcx, 1);

  place(next);
  code_.emit_movzx_load8(kR10, {kRcx});
  add(kR10, -'0');
  jump_if(kR10, kJae, kR11, digits_read);
  code_.emit_imul_rr(kRax, kR11);
  code_.emit_alu_rr(kAdd, kRax, kR10);
  add(kRcx, 1);
  code_.emit_jmp(next);

  place(digits_read);
  jump_if(kR9, kJne, '-', done);
  code_.emit_neg(kRax);
  place(done);
  leave();
}

}  // namespace orvik::native
