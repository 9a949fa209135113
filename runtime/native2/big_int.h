// Arithmetic on Rt2BigInt, for the two decimal conversions. Carries out of the top are dropped.
#pragma once

#include "runtime/native2/records.h"

namespace orvik::native2 {

// entries.cpp offers these to generated code as rt2_big_zero and so on.
extern "C" {
void big_zero(Rt2BigInt& x);
void big_set(Rt2BigInt& x, uint64_t value);
void big_copy(Rt2BigInt& x, const Rt2BigInt& y);
void big_mul10(Rt2BigInt& x);
void big_add(Rt2BigInt& x, const Rt2BigInt& y);
void big_sub(Rt2BigInt& x, const Rt2BigInt& y);
int64_t big_cmp(const Rt2BigInt& x, const Rt2BigInt& y);
int64_t big_is_zero(const Rt2BigInt& x);
void big_shl(Rt2BigInt& x, uint64_t bits);
void big_pow10(Rt2BigInt& x, uint64_t exponent);
}

// x = x * factor + addend
void big_mul_add(Rt2BigInt& x, uint64_t factor, uint64_t addend);
// x = x * base^exponent, for a base below 2^32
void big_mul_power(Rt2BigInt& x, uint64_t base, uint64_t exponent);
int big_bit_width(const Rt2BigInt& x);

}  // namespace orvik::native2
