// The code for one line of inline assembly. A line that needs a spare register changes r11 or r10.
#pragma once

#include "compiler/native/codegen/frame.h"
#include "compiler/native/routines/runtime.h"

namespace orvik::native {

class Assembler {
 public:
  Assembler(const Program& program, const Addresses& addresses, const Runtime& runtime,
            Frame& frame, Encoder& code)
      : program_(program), addresses_(addresses), runtime_(runtime), frame_(frame), code_(code) {}

  void asm_line(const Row& row);

 private:
  void asm_mov(const Row& row, const AsmLine& line);
  void asm_lea(const Row& row, const AsmLine& line);
  void asm_alu(const Row& row, const AsmLine& line);
  Register asm_load_operand(const Row& row, const AsmOperand& source, Register reg);

  const Program& program_;
  const Addresses& addresses_;
  const Runtime& runtime_;
  Frame& frame_;
  Encoder& code_;
};

}  // namespace orvik::native
