// The string routines. They count bytes and know nothing of encodings.

#include "compiler/native/routines/routine_writer.h"

namespace orvik::native {

// strlen(string). Other routines rely on its changing only rax, r8, r10 and r11.
void RoutineWriter::emit_rt_strlen() {
  const Label next = label(), done = label();
  enter(0);
  code_.emit_mov_rr(kR10, kRcx);
  set(kR11, 0);
  place(next);
  code_.emit_movzx_load8(kR8, {kR10});
  jump_if_zero(kR8, done);
  add(kR10, 1);
  add(kR11, 1);
  code_.emit_jmp(next);
  place(done);
  code_.emit_mov_rr(kRax, kR11);
  leave();
}

// str_new(string): a copy.
void RoutineWriter::emit_rt_str_new() {
  constexpr Memory string = slot_below_saves(0), length = slot_below_saves(1);
  enter_saving_rsi_rdi(48);
  store(kRcx, string);
  call(Routine::kStrlen);
  store(kRax, length);
  copy_to_new_string(string, length);
  leave();
}

// str_concat(a, b)
void RoutineWriter::emit_rt_str_concat() {
  constexpr Memory a = slot_below_saves(0), a_length = slot_below_saves(1);
  constexpr Memory b = slot_below_saves(2), b_length = slot_below_saves(3);
  enter_saving_rsi_rdi(64);
  store(kRcx, a);
  store(kRdx, b);
  call(Routine::kStrlen);
  store(kRax, a_length);
  load(kRcx, b);
  call(Routine::kStrlen);
  store(kRax, b_length);

  code_.emit_lea(kRcx, {kRax, 1});
  code_.emit_alu_rm(kAdd, kRcx, a_length);
  allocate(kStringTag);
  code_.emit_mov_rr(kRdi, kRax);
  for (const auto& [string, length] : {std::pair(a, a_length), std::pair(b, b_length)}) {
    load(kRsi, string);
    load(kRcx, length);
    code_.emit_rep_movsb();
  }
  terminate_string({kRdi});
  leave();
}

// str_eq(a, b): 1 or 0.
void RoutineWriter::emit_rt_str_eq() {
  const Label next = label(), equal = label(), different = label(), done = label();
  enter_saving_rsi_rdi(48);
  code_.emit_mov_rr(kRsi, kRcx);
  code_.emit_mov_rr(kRdi, kRdx);
  place(next);
  code_.emit_movzx_load8(kR10, {kRsi});
  code_.emit_movzx_load8(kR11, {kRdi});
  jump_if(kR10, kJne, kR11, different);
  jump_if_zero(kR10, equal);
  add(kRsi, 1);
  add(kRdi, 1);
  code_.emit_jmp(next);
  place(equal);
  set(kRax, 1);
  code_.emit_jmp(done);
  place(different);
  set(kRax, 0);
  place(done);
  leave();
}

// ord(string): its first byte.
void RoutineWriter::emit_rt_ord() {
  enter(0);
  code_.emit_movzx_load8(kRax, {kRcx});
  leave();
}

// chr(code): a string of its low byte.
void RoutineWriter::emit_rt_chr() {
  constexpr Memory byte = slot_below_saves(0);
  enter_saving_rsi_rdi(48);
  store(kRcx, byte);
  allocate(kStringTag, 2);
  load(kR10, byte);
  code_.emit_mov_store8(kR10, {kRax});
  terminate_string({kRax, 1});
  leave();
}

// strcut(string, start, end): those of the bytes from start to end - 1 that the string has.
void RoutineWriter::emit_rt_strcut() {
  constexpr Memory first = slot_below_saves(0), length = slot_below_saves(1);
  const Label start_is_valid = label(), next = label(), cut = label(), in_order = label();
  enter_saving_rsi_rdi(48);
  jump_if(kRdx, kJge, 0, start_is_valid);
  set(kRdx, 0);
  place(start_is_valid);

  // Walk r10 up to the end of the cut or of the string, whichever comes first.
  set(kR10, -1);
  place(next);
  add(kR10, 1);
  jump_if(kR10, kJge, kR8, cut);
  code_.emit_movzx_load8_idx(kR11, {kRcx, kR10});
  jump_if(kR11, kJne, 0, next);

  place(cut);
  jump_if(kRdx, kJle, kR10, in_order);
  code_.emit_mov_rr(kRdx, kR10);
  place(in_order);
  code_.emit_alu_rr(kAdd, kRcx, kRdx);
  store(kRcx, first);
  code_.emit_alu_rr(kSub, kR10, kRdx);
  store(kR10, length);
  copy_to_new_string(first, length);
  leave();
}

}  // namespace orvik::native
