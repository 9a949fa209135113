// The routines for the program's own process and for those that it starts.

#include "compiler/native/routines/routine_writer.h"

namespace orvik::native {

// exit(code)
void RoutineWriter::emit_rt_exit() {
  enter(48);
  call(Import::kExitProcess);
}

// args(): the words of the command line after the program's name.
void RoutineWriter::emit_rt_args() {
  constexpr Memory list = slot_below_saves(0), rest = slot_below_saves(1);
  constexpr Memory start = slot_below_saves(2), length = slot_below_saves(3);
  const Label next = label(), done = label();
  enter_saving_rsi_rdi(48);
  call(Import::kGetCommandLineA);
  code_.emit_mov_rr(kRsi, kRax);
  call(Routine::kListNew);
  store(kRax, list);
  scan_word(start, length, done);

  place(next);
  scan_word(start, length, done);
  store(kRsi, rest);
  copy_to_new_string(start, length);
  load(kRcx, list);
  code_.emit_mov_rr(kRdx, kRax);
  call(Routine::kListAppend);
  load(kRsi, rest);
  code_.emit_jmp(next);

  place(done);
  load(kRax, list);
  leave();
}

// Moves rsi past the next word. Words end at blanks and tabs, except that one which starts with a
// double quote runs to the next. There are no escapes.
void RoutineWriter::scan_word(Memory start, Memory length, Label no_word) {
  const Label skip = label(), quoted = label(), plain = label(), end = label(), done = label();
  const auto next_byte = [this] {
    add(kRsi, 1);
    code_.emit_movzx_load8(kR10, {kRsi});
  };
  add(kRsi, -1);
  place(skip);
  next_byte();
  jump_if(kR10, kJe, ' ', skip);
  jump_if(kR10, kJe, '\t', skip);
  jump_if_zero(kR10, no_word);
  code_.emit_mov_rr(kR11, kRsi);
  jump_if(kR10, kJne, '"', plain);

  add(kR11, 1);
  place(quoted);
  next_byte();
  jump_if_zero(kR10, end);
  jump_if(kR10, kJne, '"', quoted);
  code_.emit_jmp(end);

  place(plain);
  next_byte();
  jump_if(kR10, kJe, ' ', end);
  jump_if(kR10, kJe, '\t', end);
  jump_if(kR10, kJne, 0, plain);

  // Step over what ended the word, unless it also ends the line.
  place(end);
  store(kR11, start);
  code_.emit_mov_rr(kRax, kRsi);
  code_.emit_alu_rr(kSub, kRax, kR11);
  store(kRax, length);
  jump_if_zero(kR10, done);
  add(kRsi, 1);
  place(done);
}

// system(command): starts it without waiting. A result above 31 means that it started.
void RoutineWriter::emit_rt_system() {
  constexpr int kShowNormal = 1;
  enter(96);
  set(kRdx, kShowNormal);
  call(Import::kWinExec);
  zero_extend_eax();
  leave();
}

// runwait(command): its exit code, or -1 if it did not start.
void RoutineWriter::emit_rt_runwait() {
  constexpr int kStartupInfoSize = 104, kCreateNoWindow = 0x08000000, kInfinite = -1;
  constexpr Memory command = slot_below_saves(0), length = slot_below_saves(1);
  constexpr Memory exit_code = slot_below_saves(2);
  constexpr Memory process = slot_below_saves(5), thread = process + kWordSize;  // And two ids.
  constexpr Memory startup_info = process + -kStartupInfoSize;
  const Label failed = label(), done = label();
  enter_saving_rsi_rdi(288);

  // CreateProcessA may write into its command line, so it gets a copy.
  store(kRcx, command);
  call(Routine::kStrlen);
  store(kRax, length);
  copy_to_new_string(command, length);
  code_.emit_mov_rr(kRdx, kRax);

  code_.emit_lea(kRdi, startup_info);
  set(kRax, 0);
  set(kRcx, kStartupInfoSize / kWordSize);
  code_.emit_rep_stosq();
  code_.emit_mov_mi32(startup_info, kStartupInfoSize);

  // No program name, security attributes, inherited handles, environment or folder.
  for (const Register argument : {kRcx, kR8, kR9}) set(argument, 0);
  for (const int argument : {4, 6, 7}) store(kRax, stack_argument(argument));
  set(kRax, kCreateNoWindow);
  store(kRax, stack_argument(5));
  code_.emit_lea(kRax, startup_info);
  store(kRax, stack_argument(8));
  code_.emit_lea(kRax, process);
  store(kRax, stack_argument(9));
  call(Import::kCreateProcessA);
  zero_extend_eax();
  jump_if_zero(kRax, failed);

  load(kRcx, process);
  set(kRdx, kInfinite);
  call(Import::kWaitForSingleObject);
  load(kRcx, process);
  code_.emit_lea(kRdx, exit_code);
  call(Import::kGetExitCodeProcess);
  close_handle(process);
  close_handle(thread);
  load(kRax, exit_code);
  zero_extend_eax();
  code_.emit_jmp(done);

  place(failed);
  set(kRax, -1);
  place(done);
  leave();
}

}  // namespace orvik::native
