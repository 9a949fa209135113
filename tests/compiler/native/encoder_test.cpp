#include "compiler/native/x64/encoder.h"

#include <gtest/gtest.h>

#include <sstream>

#include "compiler/native/common/error.h"
#include "tests/compiler/native/disassembler.h"

namespace orvik::native {
namespace {

constexpr const char* kR64[] = {"rax", "rcx", "rdx", "rbx", "rsp", "rbp", "rsi", "rdi",
                                "r8",  "r9",  "r10", "r11", "r12", "r13", "r14", "r15"};
constexpr const char* kR32[] = {"eax", "ecx", "edx",  "ebx",  "esp",  "ebp",  "esi",  "edi",
                                "r8d", "r9d", "r10d", "r11d", "r12d", "r13d", "r14d", "r15d"};
constexpr const char* kR16[] = {"ax",  "cx",  "dx",   "bx",   "sp",   "bp",   "si",   "di",
                                "r8w", "r9w", "r10w", "r11w", "r12w", "r13w", "r14w", "r15w"};
constexpr const char* kR8Bit[] = {"al",  "cl",  "dl",   "bl",   "spl",  "bpl",  "sil",  "dil",
                                  "r8b", "r9b", "r10b", "r11b", "r12b", "r13b", "r14b", "r15b"};
constexpr const char* kAluNames[] = {"add", "or", "adc", "sbb", "and", "sub", "xor", "cmp"};
constexpr const char* kConditionNames[] = {"o", "no", "b", "ae", "e", "ne", "be", "a",
                                           "s", "ns", "p", "np", "l", "ge", "le", "g"};
constexpr int32_t kEdges[] = {0, 1, 127, 128, -128, -129, INT32_MAX, INT32_MIN};

std::string hex(uint64_t value) {
  std::ostringstream text;
  text << "0x" << std::hex << value;
  return text.str();
}

std::string xmm(int number) { return concat("xmm", number); }

// rbp and r13 always have a displacement.
std::string address(Register base, const std::string& index, int64_t disp) {
  const bool shown = disp != 0 || base == kRbp || base == kR13;
  return concat("[", kR64[base], index, shown ? (disp < 0 ? "-" : "+") + hex(std::abs(disp)) : "",
                "]");
}

// Each instruction is emitted and then described; at the end objdump must agree on all of them.
class EncoderTest : public testing::Test {
 protected:
  void is(const auto&... pieces) { expected_.push_back(concat(pieces...)); }

  static void for_each_register(auto action) {
    for (uint8_t number = 0; number < 16; ++number) action(Register{number});
  }
  static void for_each_pair(auto action) {
    for_each_register([&](Register a) { for_each_register([&](Register b) { action(a, b); }); });
  }

  void TearDown() override {
    const std::vector<std::string> listing = disassemble(code.bytes());
    for (size_t i = 0; i < expected_.size(); ++i) {
      // objdump shows the REX.W that a byte store ignores.
      const std::string& line = listing.at(i);
      ASSERT_EQ(line.starts_with("rex.W") ? line.substr(line.find(' ') + 1) : line, expected_[i]);
    }
    EXPECT_EQ(listing.size(), expected_.size());
  }

  Encoder code;

 private:
  std::vector<std::string> expected_;
};

// clang-format off
TEST_F(EncoderTest, TwoRegisters) {
  for_each_pair([&](Register a, Register b) {
    const std::string both = concat(kR64[a], ",", kR64[b]), xmms = concat(xmm(a), ",", xmm(b));
    const Xmm x{a}, y{b};
    for (uint8_t op = 0; op < 8; ++op) {
      code.emit_alu_rr(Alu{op}, a, b);  is(kAluNames[op], " ", both);
    }
    code.emit_mov_rr(a, b);     is("mov ", both);
    code.emit_test_rr(a, b);    is("test ", both);
    code.emit_imul_rr(a, b);    is("imul ", both);
    code.emit_bsr(a, b);        is("bsr ", both);
    code.emit_movzx_rr8(a, b);  is("movzx ", kR64[a], ",", kR8Bit[b]);
    code.emit_movsd_rr(x, y);   is("movsd ", xmms);
    code.emit_addsd(x, y);      is("addsd ", xmms);
    code.emit_subsd(x, y);      is("subsd ", xmms);
    code.emit_mulsd(x, y);      is("mulsd ", xmms);
    code.emit_divsd(x, y);      is("divsd ", xmms);
    code.emit_sqrtsd(x, y);     is("sqrtsd ", xmms);
    code.emit_xorpd(x, y);      is("xorpd ", xmms);
    code.emit_comisd(x, y);     is("comisd ", xmms);
    code.emit_cvtsi2sd(x, b);   is("cvtsi2sd ", xmm(a), ",", kR64[b]);
    code.emit_cvttsd2si(a, y);  is("cvttsd2si ", kR64[a], ",", xmm(b));
    code.emit_movq_xr(x, b);    is("movq ", xmm(a), ",", kR64[b]);
    code.emit_movq_rx(a, y);    is("movq ", kR64[a], ",", xmm(b));
  });
}

TEST_F(EncoderTest, OneRegister) {
  for_each_register([&](Register r) {
    for (const int32_t value : kEdges) {
      code.emit_alu_ri(kSub, r, value);  is("sub ", kR64[r], ",", hex(value));
      code.emit_mov_ri32(r, value);      is("mov ", kR32[r], ",", hex(static_cast<uint32_t>(value)));
      code.emit_mov_ri64(r, value);      is("movabs ", kR64[r], ",", hex(value));
    }
    code.emit_push(r);                is("push ", kR64[r]);
    code.emit_pop(r);                 is("pop ", kR64[r]);
    code.emit_not(r);                 is("not ", kR64[r]);
    code.emit_neg(r);                 is("neg ", kR64[r]);
    code.emit_mul(r);                 is("mul ", kR64[r]);
    code.emit_div(r);                 is("div ", kR64[r]);
    code.emit_idiv(r);                is("idiv ", kR64[r]);
    code.emit_shift_ri(kShl, r, 3);   is("shl ", kR64[r], ",0x3");
    code.emit_shift_ri(kSar, r, 63);  is("sar ", kR64[r], ",0x3f");
    code.emit_shift_cl(kShr, r);      is("shr ", kR64[r], ",cl");
    code.emit_lea_rip(r, {});         is("lea ", kR64[r], ",[rip+0x0]");
    code.emit_movsd_rip(Xmm{r}, {});  is("movsd ", xmm(r), ",QWORD PTR [rip+0x0]");
  });
}

TEST_F(EncoderTest, BaseAndDisplacement) {
  for_each_pair([&](Register r, Register base) {
    for (const int32_t disp : kEdges) {
      const Memory m = {base, disp};
      const std::string at = address(base, "", disp), qword = "QWORD PTR " + at;
      code.emit_mov_load(r, m);          is("mov ", kR64[r], ",", qword);
      code.emit_mov_store(r, m);         is("mov ", qword, ",", kR64[r]);
      code.emit_mov_store8(r, m);        is("mov BYTE PTR ", at, ",", kR8Bit[r]);
      code.emit_mov_store16(r, m);       is("mov WORD PTR ", at, ",", kR16[r]);
      code.emit_mov_mi32(m, 7);          is("mov DWORD PTR ", at, ",0x7");
      code.emit_movzx_load8(r, m);       is("movzx ", kR64[r], ",BYTE PTR ", at);
      code.emit_movzx_load16(r, m);      is("movzx ", kR64[r], ",WORD PTR ", at);
      code.emit_lea(r, m);               is("lea ", kR64[r], ",", at);
      code.emit_alu_rm(kCmp, r, m);      is("cmp ", kR64[r], ",", qword);
      code.emit_alu_mr(kAdc, r, m);      is("adc ", qword, ",", kR64[r]);
      code.emit_movsd_load(Xmm{r}, m);   is("movsd ", xmm(r), ",", qword);
      code.emit_movsd_store(Xmm{r}, m);  is("movsd ", qword, ",", xmm(r));
      code.emit_fld(m);                  is("fld ", qword);
      code.emit_fstp(m);                 is("fstp ", qword);
    }
  });
}

TEST_F(EncoderTest, BaseAndIndex) {
  for_each_pair([&](Register base, Register index) {
    if (index == kRsp) return;
    for (size_t i = 0; i < std::size(kEdges); ++i) {
      const Indexed m = {base, index, static_cast<uint8_t>(1 << i % 4), kEdges[i]};
      const std::string at = address(base, concat("+", kR64[index], "*", m.scale), m.disp);
      const auto r = static_cast<Register>((base + index + i) % 16);
      code.emit_mov_load_idx(r, m);     is("mov ", kR64[r], ",QWORD PTR ", at);
      code.emit_mov_store_idx(r, m);    is("mov QWORD PTR ", at, ",", kR64[r]);
      code.emit_movzx_load8_idx(r, m);  is("movzx ", kR64[r], ",BYTE PTR ", at);
      code.emit_mov_store8_idx(r, m);   is("mov BYTE PTR ", at, ",", kR8Bit[r]);
    }
  });
}

TEST_F(EncoderTest, JumpsAndTheRest) {
  const Label start = code.new_label(), twice = code.new_label();
  code.label_define(start);
  code.label_define(twice);
  code.emit_call(twice);  is("call 0x7");
  code.emit_loop(start);  is("loop 0x0");
  code.label_define(twice);
  code.emit_jmp(twice);   is("jmp 0x7");
  for (uint8_t condition = 0; condition < 16; ++condition) {
    code.emit_jcc(Condition{condition}, start);   is("j", kConditionNames[condition], " 0x0");
    code.emit_setcc(Condition{condition}, kRax);  is("set", kConditionNames[condition], " al");
  }
  code.emit_setcc(kJe, kR8);  is("sete r8b");
  code.emit_call_import({});  is("call QWORD PTR [rip+0x0]");
  code.emit_jmp_import({});   is("jmp QWORD PTR [rip+0x0]");
  code.emit_rep_movsb();      is("rep movs BYTE PTR es:[rdi],BYTE PTR ds:[rsi]");
  code.emit_rep_movsq();      is("rep movs QWORD PTR es:[rdi],QWORD PTR ds:[rsi]");
  code.emit_rep_stosq();      is("rep stos QWORD PTR es:[rdi],rax");
  code.emit_fprem();          is("fprem");
  code.emit_fnstsw_ax();      is("fnstsw ax");
  code.emit_cqo();            is("cqo");
  code.emit_nop();            is("nop");
  code.emit_leave();          is("leave");
  code.emit_ret();            is("ret");
  code.resolve_code_fixups();
}
// clang-format on

// A disassembler reads a needlessly long form just the same.
TEST(Encoder, ChoosesTheShortForms) {
  for (const int32_t value : kEdges) {
    Encoder code;
    code.emit_alu_ri(kCmp, kR10, value);
    code.emit_mov_load(kRax, {kRbp, value});
    EXPECT_EQ(code.code_size(), value >= -128 && value <= 127 ? 8 : 14) << value;
  }
}

TEST(Encoder, RefusesAShortJumpOutOfRange) {
  const auto jump_over = [](int size) {
    Encoder code;
    const Label target = code.new_label();
    code.emit_loop(target);
    for (int i = 0; i < size; ++i) code.emit_nop();
    code.label_define(target);
    code.resolve_code_fixups();
  };
  EXPECT_NO_THROW(jump_over(127));
  EXPECT_THROW(jump_over(128), CompileError);
}

}  // namespace
}  // namespace orvik::native
