#include "compiler/native/codegen/assembler.h"

namespace orvik::native {
namespace {

Register scratch_beside(const AsmOperand& destination) {
  return destination.uses(kR11) ? kR10 : kR11;
}

}  // namespace

void Assembler::asm_line(const Row& row) {
  const AsmLine& line = program_.assembly[row.subject];
  const Register reg = line.first.reg;
  switch (line.form) {
    case AsmForm::kBlank:
    case AsmForm::kLabel: return;  // These never become assembly rows.
    case AsmForm::kNop: return code_.emit_nop();
    case AsmForm::kRet: return frame_.emit_return();
    case AsmForm::kJmp: return code_.emit_jmp(addresses_.labels[line.target]);
    case AsmForm::kJcc:
      return code_.emit_jcc(Condition{line.variant}, addresses_.labels[line.target]);
    case AsmForm::kCall: return code_.emit_call(addresses_.entries[line.target]);
    case AsmForm::kCallImport: return runtime_.emit_call(static_cast<Import>(line.target));
    case AsmForm::kMov: return asm_mov(row, line);
    case AsmForm::kLea: return asm_lea(row, line);
    case AsmForm::kPush: return code_.emit_push(reg);
    case AsmForm::kPop: return code_.emit_pop(reg);
    case AsmForm::kStep: return code_.emit_alu_ri(Alu{line.variant}, reg, 1);
    case AsmForm::kNeg: return code_.emit_neg(reg);
    case AsmForm::kNot: return code_.emit_not(reg);
    case AsmForm::kImul:
      return code_.emit_imul_rr(reg,
                                asm_load_operand(row, line.second, scratch_beside(line.first)));
    case AsmForm::kShift:
      return code_.emit_shift_ri(Shift{line.variant}, reg, static_cast<uint8_t>(line.second.value));
    case AsmForm::kAlu: return asm_alu(row, line);
  }
}

Register Assembler::asm_load_operand(const Row& row, const AsmOperand& source, Register reg) {
  if (source.kind == AsmOperand::kVariable) {
    frame_.cg_load_var(program_.operand(row), reg);
  } else if (source.kind == AsmOperand::kMemory) {
    code_.emit_mov_load(reg, source.memory());
  } else if (source.kind == AsmOperand::kImmediate) {
    code_.emit_mov_ri(reg, source.value);
  } else if (source.reg != reg) {
    code_.emit_mov_rr(reg, source.reg);
  }
  return reg;
}

void Assembler::asm_mov(const Row& row, const AsmLine& line) {
  const AsmOperand &to = line.first, &from = line.second;
  const auto in_register = [&](Register scratch) {
    return from.kind == AsmOperand::kRegister ? from.reg : asm_load_operand(row, from, scratch);
  };
  if (to.kind == AsmOperand::kMemory) {
    code_.emit_mov_store(in_register(scratch_beside(to)), to.memory());
  } else if (to.kind == AsmOperand::kVariable) {
    frame_.cg_store_var(in_register(kR10), row.destination);
  } else {
    asm_load_operand(row, from, to.reg);
  }
}

void Assembler::asm_lea(const Row& row, const AsmLine& line) {
  if (line.second.kind == AsmOperand::kMemory) {
    code_.emit_lea(line.first.reg, line.second.memory());
  } else {
    frame_.load_address(row.destination, line.first.reg);
  }
}

void Assembler::asm_alu(const Row& row, const AsmLine& line) {
  const Alu op{line.variant};
  const Register reg = line.first.reg;
  const AsmOperand& source = line.second;
  if (source.kind == AsmOperand::kImmediate) {
    code_.emit_alu_ri(op, reg, static_cast<int32_t>(source.value));
  } else if (source.kind == AsmOperand::kMemory) {
    code_.emit_alu_rm(op, reg, source.memory());
  } else if (source.kind == AsmOperand::kRegister) {
    code_.emit_alu_rr(op, reg, source.reg);
  } else {
    code_.emit_alu_rr(op, reg, asm_load_operand(row, source, scratch_beside(line.first)));
  }
}

}  // namespace orvik::native
