// Stack frames, and the access to variables. No value stays in a register from one row to the next:
// each variable has a slot in its function's frame, or a cell in .data if it is global.
//
//   [rbp + 16 + 8 * i]   incoming argument i, from 4 up; 0 to 3 come in rcx, rdx, r8 and r9
//   [rbp - 8 - 8 * s]    slot s; the parameters come first
//   [rsp + 128]          the text of a float being printed
//   [rsp + 32]           the text of an integer being printed
//   [rsp + 8 * i]        outgoing argument i, from 4 to 31, over those two
//   [rsp]                the callee's home area
//
// Every argument and result is a word, even a float; the result is returned in rax.
#pragma once

#include <array>
#include <vector>

#include "compiler/native/codegen/program.h"
#include "compiler/native/x64/encoder.h"

namespace orvik::native {

inline constexpr std::array<Register, 4> kArgRegisters = {kRcx, kRdx, kR8, kR9};

// The labels and symbols of a program's own code and data.
struct Addresses {
  Addresses(const Program& program, CodeBuffer& code);

  std::vector<Label> entries;    // By function.
  std::vector<Label> epilogues;  // By function.
  std::vector<Label> labels;
  std::vector<Symbol> globals;
};

class Frame {
 public:
  // Refuses a function whose frame the stack cannot hold.
  Frame(const Program& program, const FunctionRecord& function, const Addresses& addresses,
        Encoder& code);

  void cg_prologue();
  void cg_epilogue();
  void emit_return() { code_.emit_jmp(addresses_.epilogues[function_.definition]); }

  // A load of a global goes through its own register. The other three change r11 for a global,
  // and storing r11 itself changes r10.
  void cg_load_var(VariableId variable, Register reg);
  void cg_store_var(Register reg, VariableId variable);
  void cg_load_float(VariableId variable, Xmm reg);
  void cg_store_float(Xmm reg, VariableId variable);
  void load_address(VariableId variable, Register reg);

  Memory int_buffer() const { return {kRbp, 32 - frame_size_}; }
  Memory float_buffer() const { return {kRbp, 128 - frame_size_}; }

 private:
  Memory locate(VariableId id, Register scratch);
  void probe_stack();

  const Program& program_;
  const FunctionRecord& function_;
  const Addresses& addresses_;
  Encoder& code_;
  int32_t frame_size_;
};

}  // namespace orvik::native
