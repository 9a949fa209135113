// The routines that take or return values outside the Windows convention, called as generated code
// calls them.
#include <gmock/gmock.h>

#include "tests/runtime/native2/fixture.h"

namespace orvik::native2 {

extern "C" {
// These take no C++ arguments as far as the compiler knows, so they may be reached only through
// call, which loads the registers.
void rt2_big_zero(), rt2_big_set(), rt2_big_copy(), rt2_big_mul10(), rt2_big_add(), rt2_big_sub();
void rt2_big_cmp(), rt2_big_is_zero(), rt2_big_shl(), rt2_big_pow10();
void rt2_dict_probe(), rt2_write_err();
}

namespace {

struct Registers {
  // The zero defaults let a caller name only the registers that matter to its routine.
  Value rax = 0, rcx = 0, rdx = 0, rsi = 0, rdi = 0, r9 = 0, r10 = 0, r11 = 0;
};

Registers call(void (*routine)(), Registers registers) {
  // GCC has no constraint letters for r9 to r11, so these variables are tied to them by name.
  register Value r9 asm("r9") = registers.r9;
  register Value r10 asm("r10") = registers.r10;
  register Value r11 asm("r11") = registers.r11;
  // The Windows convention wants the stack aligned to 16 bytes, with 32 bytes of shadow space
  // below. The old rsp waits in r12 and the target in rbx, both of which a callee preserves.
  asm volatile("mov %%rsp, %%r12; and $-16, %%rsp; sub $32, %%rsp; call *%%rbx; mov %%r12, %%rsp"
               : "+a"(registers.rax), "+c"(registers.rcx), "+d"(registers.rdx), "+S"(registers.rsi),
                 "+D"(registers.rdi), "+r"(r9), "+r"(r10), "+r"(r11)
               : "b"(routine)
               : "r8", "r12", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "memory", "cc");
  registers.r9 = r9;
  return registers;
}

// The target goes in rdi and the operand in rsi. Both must come back unchanged, since generated
// code goes on using them; a result comes in rax.
int64_t big(void (*routine)(), Rt2BigInt& target, Value operand = 0) {
  const Registers after = call(routine, {.rsi = operand, .rdi = to_value(&target)});
  EXPECT_EQ(after.rdi, to_value(&target));
  EXPECT_EQ(after.rsi, operand);
  return after.rax;
}

using Entries = FreshHeap;

TEST_F(Entries, BigIntegersCarryAcrossLimbsAndWrap) {
  Rt2BigInt x, y, one;
  big(rt2_big_set, one, 1);
  big(rt2_big_pow10, x, 19);
  big(rt2_big_mul10, x);
  // 10^20 is 5 * 2^64 + 0x6BC75E2D63100000, so the multiplication has to carry into the second
  // limb.
  y = {0x6BC75E2D63100000, 5};
  EXPECT_EQ(big(rt2_big_cmp, x, to_value(&y)), 0);
  big(rt2_big_shl, x, 64 * 18 + 4);
  // The shift moves the value up 18 limbs and 4 bits. The top digit 6 of the lower limb crosses
  // over, and 5 becomes 0x56.
  EXPECT_EQ(x.limbs[18], 0xBC75E2D631000000);
  EXPECT_EQ(x.limbs[19], 0x56u);
  EXPECT_EQ(big(rt2_big_cmp, x, to_value(&y)), 1);
  EXPECT_EQ(big(rt2_big_cmp, y, to_value(&x)), -1);

  big(rt2_big_zero, x);
  // 0 - 1 borrows through all limbs and leaves them all ones; adding 1 below carries back to zero.
  big(rt2_big_sub, x, to_value(&one));
  big(rt2_big_copy, y, to_value(&x));
  EXPECT_THAT(y.limbs, testing::Each(UINT64_MAX));
  EXPECT_EQ(big(rt2_big_is_zero, y), 0);
  big(rt2_big_add, y, to_value(&one));
  EXPECT_EQ(big(rt2_big_is_zero, y), 1);
}

TEST_F(Entries, TheProbeLooksPastDeletedSlotsAndThenReusesThem) {
  constexpr Value kKey = 7;
  Rt2Dict* dict = rt2_dict_new(0);
  const auto slot = [&](int step) { return &dict->slots[(rt2_hash(kKey) + step) % 8]; };
  const auto probe = [&] {
    // r9 starts as neither 0 nor 1, so the answer expected there must have been written by the
    // probe.
    const Registers after = call(rt2_dict_probe, {.rcx = to_value(dict), .rdx = kKey, .r9 = ~kKey});
    return std::pair(from_value<Rt2DictSlot>(after.rax), after.r9);
  };
  EXPECT_EQ(probe(), std::pair(slot(0), Value{0}));
  // No slot is empty any more, so the probe must end after one round. It must also not take a
  // deleted slot for a match, though the key is the same.
  for (int step = 0; step < 8; ++step) *slot(step) = {kKey, 0, SlotState::kDeleted};
  *slot(0) = {kKey + 1, 0, SlotState::kUsed};
  EXPECT_EQ(probe(), std::pair(slot(1), Value{0}));
  slot(7)->state = SlotState::kUsed;
  // The used slot at the end of the round wins over the deleted ones before it.
  EXPECT_EQ(probe(), std::pair(slot(7), Value{1}));
}

TEST_F(Entries, WriteErrTakesItsBytesInR10AndR11) {
  // Only three of the six bytes may appear. The exit(0) shows that the routine returns.
  EXPECT_EXIT((call(rt2_write_err, {.r10 = to_value("abcdef"), .r11 = 3}), exit(0)),
              testing::ExitedWithCode(0), testing::Eq("abc"));
}

}  // namespace
}  // namespace orvik::native2
