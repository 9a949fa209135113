// The emitters of the routines, one file a family, and the steps that they share.
//
// A routine keeps what must outlive a call in slots below rbp. kernel32 may overwrite the 32 bytes
// at rsp, so a slot that must outlive a call into Windows lies above those.
#pragma once

#include "compiler/native/common/error.h"
#include "compiler/native/routines/runtime.h"

namespace orvik::native {

struct OpenMode;

class RoutineWriter {
 public:
  RoutineWriter(Encoder& code, const Runtime& runtime) : code_(code), runtime_(runtime) {}

  // memory.cpp
  void emit_rt_bump_alloc();

  // strings.cpp
  void emit_rt_strlen();
  void emit_rt_str_new();
  void emit_rt_str_concat();
  void emit_rt_str_eq();
  void emit_rt_ord();
  void emit_rt_chr();
  void emit_rt_strcut();

  // collections.cpp
  void emit_rt_list_new();
  void emit_rt_list_get();
  void emit_rt_list_store();
  void emit_rt_list_append();
  void emit_rt_list_len();
  void emit_rt_len();
  void emit_rt_dict_new();
  void emit_rt_dict_get();
  void emit_rt_dict_store();
  void emit_rt_dict_len();

  // numbers.cpp
  void emit_rt_int_to_str();
  void emit_rt_ftoa();
  void emit_rt_to_str();
  void emit_rt_div();
  void emit_rt_to_num();

  // files.cpp
  void emit_rt_write();
  void emit_rt_fileread();
  void emit_rt_filewritebytes();
  void emit_rt_filewrite();
  void emit_rt_fileexists();
  void emit_rt_filemv();

  // process.cpp
  void emit_rt_exit();
  void emit_rt_args();
  void emit_rt_system();
  void emit_rt_runwait();

 private:
  // The slots of a plain frame, and those of a frame that begins with the saved rsi and rdi.
  static constexpr Memory slot(int index) { return {kRbp, -kWordSize * (index + 1)}; }
  static constexpr Memory slot_below_saves(int index) { return slot(index + 2); }
  // Where the fifth and later arguments of a call go, counting from 0.
  static constexpr Memory stack_argument(int index) { return {kRsp, kWordSize * index}; }

  void enter(int frame_size);
  void enter_saving_rsi_rdi(int frame_size);
  void leave();

  Label label() { return code_.new_label(); }
  void place(Label label) { code_.label_define(label); }
  void call(Routine routine) { runtime_.emit_call(routine); }
  void call(Import function) { runtime_.emit_call(function); }
  void load(Register reg, Memory from) { code_.emit_mov_load(reg, from); }
  void store(Register reg, Memory to) { code_.emit_mov_store(reg, to); }
  void set(Register reg, int64_t value) { code_.emit_mov_ri(reg, value); }
  void add(Register reg, int32_t value) { code_.emit_alu_ri(kAdd, reg, value); }
  void jump_if(Register a, Condition condition, Register b, Label target);
  void jump_if(Register a, Condition condition, int32_t b, Label target);
  void jump_if_zero(Register reg, Label target);
  void exit_with(ExitCode code);
  void zero_extend_eax();

  // memory.cpp. Each leaves the payload in rax.
  void allocate(HeapTag tag);
  void allocate(HeapTag tag, int size);
  void allocate_string(Memory length);
  void copy_to_new_string(Memory source, Memory length);
  void terminate_string(Memory end);
  void cut_block(Memory block_size, Memory tag);
  void call_virtual_alloc(Label failed);

  void check_index(Register length, Label out_of_range);
  void find_key(Memory dict, Memory key, Label missing);

  void append_text(std::string_view text);
  void append_integer();
  void split_off_integer(Register whole);
  void append_fraction();
  void scale_huge_float(Memory exponent, Label finished);

  void open_file(Memory path, const OpenMode& mode, Memory file, Label failed);
  void transfer(Import function, Memory bytes, Memory size, Memory count);
  void write_and_return(Memory file, Memory bytes, Memory size, Label failed);
  void close_handle(Memory handle);

  void scan_word(Memory start, Memory length, Label no_word);

  Encoder& code_;
  const Runtime& runtime_;
  int frame_size_ = 0;
  bool saves_rsi_rdi_ = false;
};

}  // namespace orvik::native
