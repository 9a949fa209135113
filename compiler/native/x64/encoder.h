// The x86-64 encoder: each operation appends one instruction, 64 bits wide unless its name says
// otherwise. It chooses nothing and checks nothing. Suffixes name the operands: r a register,
// i an immediate, m memory, x an SSE register.
#pragma once

#include <initializer_list>

#include "compiler/native/x64/code_buffer.h"
#include "compiler/native/x64/operands.h"

namespace orvik::native {

class Encoder : public CodeBuffer {
 public:
  using CodeBuffer::CodeBuffer;

  // Moves. A store names its source first.
  void emit_mov_rr(Register dst, Register src);
  void emit_mov_ri32(Register reg, uint32_t value);  // Clears the upper half.
  void emit_mov_ri64(Register reg, int64_t value);
  void emit_mov_ri(Register reg, int64_t value);  // The shorter form for 0 to 2^31 - 1.
  void emit_mov_load(Register dst, Memory from);
  void emit_mov_store(Register src, Memory to);
  void emit_mov_store8(Register src, Memory to);
  void emit_mov_store16(Register src, Memory to);
  void emit_mov_mi32(Memory to, int32_t value);  // Stores four bytes.
  void emit_movzx_load8(Register dst, Memory from);
  void emit_movzx_load16(Register dst, Memory from);
  void emit_movzx_rr8(Register dst, Register src);
  void emit_mov_load_idx(Register dst, Indexed from);
  void emit_mov_store_idx(Register src, Indexed to);
  void emit_movzx_load8_idx(Register dst, Indexed from);
  void emit_mov_store8_idx(Register src, Indexed to);
  void emit_lea(Register dst, Memory address);
  void emit_lea_rip(Register dst, Symbol symbol);
  void emit_rep_movsb() { emit_bytes({0xF3, 0xA4}); }
  void emit_rep_movsq() { emit_bytes({0xF3, 0x48, 0xA5}); }
  void emit_rep_stosq() { emit_bytes({0xF3, 0x48, 0xAB}); }

  // Integer arithmetic.
  void emit_alu_rr(Alu op, Register dst, Register src);
  void emit_alu_ri(Alu op, Register reg, int32_t value);
  void emit_alu_rm(Alu op, Register dst, Memory from);
  void emit_alu_mr(Alu op, Register src, Memory to);
  void emit_xor_rr(Register dst, Register src) { emit_alu_rr(kXor, dst, src); }
  void emit_test_rr(Register a, Register b);
  void emit_not(Register reg) { emit_f7_group(2, reg); }
  void emit_neg(Register reg) { emit_f7_group(3, reg); }
  void emit_mul(Register reg) { emit_f7_group(4, reg); }
  void emit_div(Register reg) { emit_f7_group(6, reg); }
  void emit_idiv(Register reg) { emit_f7_group(7, reg); }
  void emit_cqo() { emit_bytes({0x48, 0x99}); }
  void emit_imul_rr(Register dst, Register src);
  void emit_bsr(Register dst, Register src);
  void emit_shift_ri(Shift op, Register reg, uint8_t count);
  void emit_shift_cl(Shift op, Register reg);
  void emit_setcc(Condition condition, Register reg);  // Not for rsp, rbp, rsi or rdi.

  // Doubles.
  void emit_movsd_rr(Xmm dst, Xmm src) { emit_sse_rr(kScalar, 0x10, dst, src); }
  void emit_movsd_load(Xmm dst, Memory from) { emit_sse_rm(kScalar, 0x10, dst, from); }
  void emit_movsd_store(Xmm src, Memory to) { emit_sse_rm(kScalar, 0x11, src, to); }
  void emit_movsd_rip(Xmm dst, Symbol symbol);
  void emit_sqrtsd(Xmm dst, Xmm src) { emit_sse_rr(kScalar, 0x51, dst, src); }
  void emit_addsd(Xmm dst, Xmm src) { emit_sse_rr(kScalar, 0x58, dst, src); }
  void emit_mulsd(Xmm dst, Xmm src) { emit_sse_rr(kScalar, 0x59, dst, src); }
  void emit_subsd(Xmm dst, Xmm src) { emit_sse_rr(kScalar, 0x5C, dst, src); }
  void emit_divsd(Xmm dst, Xmm src) { emit_sse_rr(kScalar, 0x5E, dst, src); }
  void emit_xorpd(Xmm dst, Xmm src) { emit_sse_rr(kOperandSize, 0x57, dst, src); }
  void emit_comisd(Xmm a, Xmm b) { emit_sse_rr(kOperandSize, 0x2F, a, b); }
  void emit_cvtsi2sd(Xmm dst, Register src) { emit_sse_rr(kScalar, 0x2A, dst, src, kWide); }
  void emit_cvttsd2si(Register dst, Xmm src) { emit_sse_rr(kScalar, 0x2C, dst, src, kWide); }
  void emit_movq_xr(Xmm dst, Register src) { emit_sse_rr(kOperandSize, 0x6E, dst, src, kWide); }
  void emit_movq_rx(Register dst, Xmm src) { emit_sse_rr(kOperandSize, 0x7E, src, dst, kWide); }

  // The x87 unit, for what SSE2 lacks: an exact remainder.
  void emit_fld(Memory from);
  void emit_fstp(Memory to);
  void emit_fprem() { emit_bytes({0xD9, 0xF8}); }
  void emit_fnstsw_ax() { emit_bytes({0xDF, 0xE0}); }

  // The stack and control.
  void emit_push(Register reg);
  void emit_pop(Register reg);
  void emit_sub_rsp(int32_t size) { emit_alu_ri(kSub, kRsp, size); }
  void emit_add_rsp(int32_t size) { emit_alu_ri(kAdd, kRsp, size); }
  void emit_call(Label target);
  void emit_jmp(Label target);
  void emit_jcc(Condition condition, Label target);
  void emit_loop(Label target);
  void emit_call_import(Symbol slot);
  void emit_jmp_import(Symbol slot);
  void emit_nop() { emit_byte(0x90); }
  void emit_leave() { emit_byte(0xC9); }
  void emit_ret() { emit_byte(0xC3); }

 private:
  enum Width : bool { kDefault, kWide };
  enum Prefix : uint8_t { kOperandSize = 0x66, kScalar = 0xF2 };

  void emit_bytes(std::initializer_list<uint8_t> bytes);

  // REX, opcode and operands. `reg` is a register or the digit that extends the opcode.
  void encode(Width width, int opcode, int reg, int rm);
  void encode(Width width, int opcode, int reg, Memory memory);
  void encode(Width width, int opcode, int reg, Indexed memory);
  void encode(Width width, int opcode, int reg, Symbol symbol);

  void emit_f7_group(int digit, Register reg) { encode(kWide, 0xF7, digit, reg); }
  void emit_sse_rr(Prefix prefix, int opcode, int reg, int rm, Width width = kDefault);
  void emit_sse_rm(Prefix prefix, int opcode, int reg, Memory memory);
};

}  // namespace orvik::native
