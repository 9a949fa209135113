#include "compiler/native/x64/encoder.h"

#include <bit>
#include <utility>

namespace orvik::native {
namespace {

// The mod field of a ModRM byte.
enum Mod { kNoDisp, kDisp8, kDisp32, kDirect };

// Two values of its rm field are escapes, at the cost of rsp and r12, and of rbp and r13.
constexpr int kSibFollows = 4;
constexpr int kRipRelative = 5;

constexpr int kTwoByteOpcode = 0x0F00;

constexpr int reg_low3(int reg) { return reg & 7; }

// Both ModRM and SIB are fields of two, three and three bits.
constexpr int pack(int high, int middle, int low) {
  return high << 6 | reg_low3(middle) << 3 | reg_low3(low);
}

constexpr bool fits_imm8(int32_t value) { return std::in_range<int8_t>(value); }

constexpr Mod mod_for(Register base, int32_t disp) {
  if (disp == 0 && reg_low3(base) != kRipRelative) return kNoDisp;
  return fits_imm8(disp) ? kDisp8 : kDisp32;
}

// Gathers the bytes of one instruction through a pointer of its own, which stays in a register.
// Written through the code buffer, every byte would reload the buffer's state, since a char may
// alias it.
class InstructionWriter {
 public:
  explicit InstructionWriter(CodeBuffer& code)
      : code_(code), at_(code.room_for(kMaxInstructionSize)) {}
  InstructionWriter(const InstructionWriter&) = delete;
  InstructionWriter& operator=(const InstructionWriter&) = delete;
  ~InstructionWriter() { code_.commit(at_); }

  void byte(int value) { *at_++ = static_cast<char>(value); }

  void imm32(int64_t value) {
    for (int i = 0; i < 4; ++i) byte(static_cast<int>(value >> (8 * i)));
  }

  void rex(bool wide, int reg, int index, int base) {
    const int bits = wide << 3 | (reg >> 3) << 2 | (index >> 3) << 1 | base >> 3;
    if (bits != 0) byte(0x40 | bits);
  }

  void opcode(int opcode) {
    if (opcode >= kTwoByteOpcode) byte(opcode >> 8);
    byte(opcode);
  }

  void displacement(Mod mod, int32_t disp) {
    if (mod == kDisp8) byte(disp);
    if (mod == kDisp32) imm32(disp);
  }

 private:
  static constexpr size_t kMaxInstructionSize = 15;

  CodeBuffer& code_;
  char* at_;
};

}  // namespace

void Encoder::emit_bytes(std::initializer_list<uint8_t> bytes) {
  for (const uint8_t byte : bytes) emit_byte(byte);
}

void Encoder::encode(Width width, int opcode, int reg, int rm) {
  InstructionWriter out(*this);
  out.rex(width, reg, 0, rm);
  out.opcode(opcode);
  out.byte(pack(kDirect, reg, rm));
}

void Encoder::encode(Width width, int opcode, int reg, Memory memory) {
  const Mod mod = mod_for(memory.base, memory.disp);
  InstructionWriter out(*this);
  out.rex(width, reg, 0, memory.base);
  out.opcode(opcode);
  out.byte(pack(mod, reg, memory.base));
  if (reg_low3(memory.base) == kSibFollows) out.byte(pack(0, kRsp, memory.base));  // No index.
  out.displacement(mod, memory.disp);
}

void Encoder::encode(Width width, int opcode, int reg, Indexed memory) {
  const Mod mod = mod_for(memory.base, memory.disp);
  InstructionWriter out(*this);
  out.rex(width, reg, memory.index, memory.base);
  out.opcode(opcode);
  out.byte(pack(mod, reg, kSibFollows));
  out.byte(pack(std::countr_zero(memory.scale), memory.index, memory.base));
  out.displacement(mod, memory.disp);
}

void Encoder::encode(Width width, int opcode, int reg, Symbol symbol) {
  {
    InstructionWriter out(*this);
    out.rex(width, reg, 0, 0);
    out.opcode(opcode);
    out.byte(pack(kNoDisp, reg, kRipRelative));
  }
  emit_rel32(symbol);
}

// Moves.

void Encoder::emit_mov_rr(Register dst, Register src) { encode(kWide, 0x89, src, dst); }

void Encoder::emit_mov_ri32(Register reg, uint32_t value) {
  InstructionWriter out(*this);
  out.rex(kDefault, 0, 0, reg);
  out.byte(0xB8 + reg_low3(reg));
  out.imm32(value);
}

void Encoder::emit_mov_ri64(Register reg, int64_t value) {
  InstructionWriter out(*this);
  out.rex(kWide, 0, 0, reg);
  out.byte(0xB8 + reg_low3(reg));
  out.imm32(value);
  out.imm32(value >> 32);
}

void Encoder::emit_mov_ri(Register reg, int64_t value) {
  if (value >= 0 && value <= INT32_MAX) return emit_mov_ri32(reg, static_cast<uint32_t>(value));
  emit_mov_ri64(reg, value);
}

void Encoder::emit_mov_load(Register dst, Memory from) { encode(kWide, 0x8B, dst, from); }
void Encoder::emit_mov_store(Register src, Memory to) { encode(kWide, 0x89, src, to); }

// A byte store ignores REX.W, but any REX prefix makes registers 4 to 7 mean spl, bpl, sil and dil.
void Encoder::emit_mov_store8(Register src, Memory to) { encode(kWide, 0x88, src, to); }
void Encoder::emit_mov_store8_idx(Register src, Indexed to) { encode(kWide, 0x88, src, to); }

void Encoder::emit_mov_store16(Register src, Memory to) {
  emit_byte(kOperandSize);
  encode(kDefault, 0x89, src, to);
}

void Encoder::emit_mov_mi32(Memory to, int32_t value) {
  encode(kDefault, 0xC7, 0, to);
  emit_imm32(value);
}

void Encoder::emit_movzx_load8(Register dst, Memory from) { encode(kWide, 0x0FB6, dst, from); }
void Encoder::emit_movzx_load16(Register dst, Memory from) { encode(kWide, 0x0FB7, dst, from); }
void Encoder::emit_movzx_rr8(Register dst, Register src) { encode(kWide, 0x0FB6, dst, src); }
void Encoder::emit_mov_load_idx(Register dst, Indexed from) { encode(kWide, 0x8B, dst, from); }
void Encoder::emit_mov_store_idx(Register src, Indexed to) { encode(kWide, 0x89, src, to); }
void Encoder::emit_movzx_load8_idx(Register dst, Indexed from) { encode(kWide, 0x0FB6, dst, from); }
void Encoder::emit_lea(Register dst, Memory address) { encode(kWide, 0x8D, dst, address); }
void Encoder::emit_lea_rip(Register dst, Symbol symbol) { encode(kWide, 0x8D, dst, symbol); }

// Integer arithmetic.

void Encoder::emit_alu_rr(Alu op, Register dst, Register src) {
  encode(kWide, 8 * op + 1, src, dst);
}
void Encoder::emit_alu_rm(Alu op, Register dst, Memory from) {
  encode(kWide, 8 * op + 3, dst, from);
}
void Encoder::emit_alu_mr(Alu op, Register src, Memory to) { encode(kWide, 8 * op + 1, src, to); }

void Encoder::emit_alu_ri(Alu op, Register reg, int32_t value) {
  if (fits_imm8(value)) {
    encode(kWide, 0x83, op, reg);
    emit_byte(value);
  } else {
    encode(kWide, 0x81, op, reg);
    emit_imm32(value);
  }
}

void Encoder::emit_test_rr(Register a, Register b) { encode(kWide, 0x85, b, a); }
void Encoder::emit_imul_rr(Register dst, Register src) { encode(kWide, 0x0FAF, dst, src); }
void Encoder::emit_bsr(Register dst, Register src) { encode(kWide, 0x0FBD, dst, src); }
void Encoder::emit_shift_cl(Shift op, Register reg) { encode(kWide, 0xD3, op, reg); }

void Encoder::emit_shift_ri(Shift op, Register reg, uint8_t count) {
  encode(kWide, 0xC1, op, reg);
  emit_byte(count);
}

void Encoder::emit_setcc(Condition condition, Register reg) {
  encode(kDefault, 0x0F90 + condition, 0, reg);
}

// Doubles.

void Encoder::emit_sse_rr(Prefix prefix, int opcode, int reg, int rm, Width width) {
  emit_byte(prefix);
  encode(width, kTwoByteOpcode + opcode, reg, rm);
}

void Encoder::emit_sse_rm(Prefix prefix, int opcode, int reg, Memory memory) {
  emit_byte(prefix);
  encode(kDefault, kTwoByteOpcode + opcode, reg, memory);
}

void Encoder::emit_movsd_rip(Xmm dst, Symbol symbol) {
  emit_byte(kScalar);
  encode(kDefault, 0x0F10, dst, symbol);
}

void Encoder::emit_fld(Memory from) { encode(kDefault, 0xDD, 0, from); }
void Encoder::emit_fstp(Memory to) { encode(kDefault, 0xDD, 3, to); }

// The stack and control.

void Encoder::emit_push(Register reg) {
  InstructionWriter out(*this);
  out.rex(kDefault, 0, 0, reg);
  out.byte(0x50 + reg_low3(reg));
}

void Encoder::emit_pop(Register reg) {
  InstructionWriter out(*this);
  out.rex(kDefault, 0, 0, reg);
  out.byte(0x58 + reg_low3(reg));
}

void Encoder::emit_call(Label target) {
  emit_byte(0xE8);
  emit_rel32(target);
}

void Encoder::emit_jmp(Label target) {
  emit_byte(0xE9);
  emit_rel32(target);
}

void Encoder::emit_jcc(Condition condition, Label target) {
  emit_byte(0x0F);
  emit_byte(0x80 + condition);
  emit_rel32(target);
}

void Encoder::emit_loop(Label target) {
  emit_byte(0xE2);
  emit_rel8(target);
}

void Encoder::emit_call_import(Symbol slot) { encode(kDefault, 0xFF, 2, slot); }
void Encoder::emit_jmp_import(Symbol slot) { encode(kDefault, 0xFF, 4, slot); }

}  // namespace orvik::native
