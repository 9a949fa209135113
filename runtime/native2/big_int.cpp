// Schoolbook arithmetic, a limb at a time.
#include "runtime/native2/big_int.h"

#include <bit>

namespace orvik::native2 {
namespace {

using TwoLimbs = unsigned __int128;

// Computes on numbers of a fixed count of limbs, the least significant first. Addition and
// multiplication run upwards and hand the upper half of a 128-bit result to the next limb, while
// comparison and bit width run down from the top. Powers come from repeated calls of big_mul_add,
// which multiplies in place by a single limb.
constexpr size_t kLimbs = Rt2BigInt::kLimbs;
constexpr int kLimbBits = 64;

}  // namespace

void big_zero(Rt2BigInt& x) {
  for (uint64_t& limb : x.limbs) limb = 0;
}

void big_set(Rt2BigInt& x, uint64_t value) {
  big_zero(x);
  x.limbs[0] = value;
}

void big_copy(Rt2BigInt& x, const Rt2BigInt& y) { x = y; }

void big_mul10(Rt2BigInt& x) { big_mul_add(x, 10, 0); }

void big_add(Rt2BigInt& x, const Rt2BigInt& y) {
  uint64_t carry = 0;
  for (size_t i = 0; i < kLimbs; ++i) {
    const TwoLimbs sum = TwoLimbs{x.limbs[i]} + y.limbs[i] + carry;
    x.limbs[i] = static_cast<uint64_t>(sum);
    carry = sum >> kLimbBits;
  }
}

void big_sub(Rt2BigInt& x, const Rt2BigInt& y) {
  bool borrow = false;
  for (size_t i = 0; i < kLimbs; ++i) {
    // A limb too small for the subtraction wraps in 128 bits, which makes the upper half nonzero:
    // 0 - 1 stores 2^64 - 1 and borrows one from the next limb.
    const TwoLimbs difference = TwoLimbs{x.limbs[i]} - y.limbs[i] - borrow;
    x.limbs[i] = static_cast<uint64_t>(difference);
    borrow = difference >> kLimbBits != 0;
  }
}

int64_t big_cmp(const Rt2BigInt& x, const Rt2BigInt& y) {
  for (size_t i = kLimbs; i-- > 0;) {
    if (x.limbs[i] != y.limbs[i]) return x.limbs[i] < y.limbs[i] ? -1 : 1;
  }
  return 0;
}

int64_t big_is_zero(const Rt2BigInt& x) { return big_bit_width(x) == 0; }

void big_shl(Rt2BigInt& x, uint64_t bits) {
  const size_t whole_limbs = bits / kLimbBits;
  // From the top down, since each limb is built from itself or lower ones, which must still hold
  // their old values.
  for (size_t i = kLimbs; i-- > 0;) {
    const uint64_t high = i >= whole_limbs ? x.limbs[i - whole_limbs] : 0;
    const uint64_t low = i > whole_limbs ? x.limbs[i - whole_limbs - 1] : 0;
    // Shifting the joined pair and keeping its upper half avoids a shift by 64 when `bits` is a
    // multiple of 64. For 68 bits, limb 2 gets limb 1 shifted by 4, with the top four bits of limb
    // 0 below.
    x.limbs[i] = (TwoLimbs{high} << kLimbBits | low) << bits % kLimbBits >> kLimbBits;
  }
}

void big_pow10(Rt2BigInt& x, uint64_t exponent) {
  big_set(x, 1);
  big_mul_power(x, 10, exponent);
}

void big_mul_add(Rt2BigInt& x, uint64_t factor, uint64_t addend) {
  uint64_t carry = addend;
  for (uint64_t& limb : x.limbs) {
    // Cannot overflow: even with all three at 2^64 - 1 the result is 2^128 - 2^64.
    const TwoLimbs product = TwoLimbs{limb} * factor + carry;
    limb = static_cast<uint64_t>(product);
    carry = product >> kLimbBits;
  }
}

void big_mul_power(Rt2BigInt& x, uint64_t base, uint64_t exponent) {
  while (exponent > 0) {
    uint64_t factor = 1;
    // Gathers factors while the product is below 2^32, so one more still fits in 64 bits. For base
    // 10 it stops at 10^10, and 10^25 takes three passes: 10^10, 10^10 and 10^5.
    for (; exponent > 0 && factor <= UINT32_MAX; --exponent) factor *= base;
    big_mul_add(x, factor, 0);
  }
}

int big_bit_width(const Rt2BigInt& x) {
  for (size_t i = kLimbs; i-- > 0;) {
    // A lowest limb of 0 with a 1 above it gives 64 + 1 = 65.
    if (x.limbs[i] != 0) return static_cast<int>(i * kLimbBits + std::bit_width(x.limbs[i]));
  }
  return 0;
}

}  // namespace orvik::native2
