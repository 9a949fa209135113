#include "compiler/native/routines/routine_writer.h"

namespace orvik::native {

void RoutineWriter::enter(int frame_size) {
  frame_size_ = frame_size;
  saves_rsi_rdi_ = false;
  code_.emit_push(kRbp);
  code_.emit_mov_rr(kRbp, kRsp);
  if (frame_size > 0) code_.emit_sub_rsp(frame_size);
}

void RoutineWriter::enter_saving_rsi_rdi(int frame_size) {
  enter(0);
  frame_size_ = frame_size;
  saves_rsi_rdi_ = true;
  code_.emit_push(kRsi);
  code_.emit_push(kRdi);
  code_.emit_sub_rsp(frame_size);
}

void RoutineWriter::leave() {
  if (saves_rsi_rdi_) {
    code_.emit_add_rsp(frame_size_);
    code_.emit_pop(kRdi);
    code_.emit_pop(kRsi);
  }
  code_.emit_leave();
  code_.emit_ret();
}

void RoutineWriter::jump_if(Register a, Condition condition, Register b, Label target) {
  code_.emit_alu_rr(kCmp, a, b);
  code_.emit_jcc(condition, target);
}

void RoutineWriter::jump_if(Register a, Condition condition, int32_t b, Label target) {
  code_.emit_alu_ri(kCmp, a, b);
  code_.emit_jcc(condition, target);
}

void RoutineWriter::jump_if_zero(Register reg, Label target) {
  code_.emit_test_rr(reg, reg);
  code_.emit_jcc(kJe, target);
}

void RoutineWriter::exit_with(ExitCode code) {
  set(kRcx, static_cast<int>(code));
  call(Import::kExitProcess);
}

// A function that returns 32 bits may leave anything in the upper half of rax.
void RoutineWriter::zero_extend_eax() {
  code_.emit_shift_ri(kShl, kRax, 32);
  code_.emit_shift_ri(kShr, kRax, 32);
}

}  // namespace orvik::native
