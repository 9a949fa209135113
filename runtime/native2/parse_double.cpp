// Decimal text to the nearest double. The text becomes an exact fraction of two big integers, and
// long division gives its first 53 bits and the remainder that decides the rounding.
#include "runtime/native2/big_int.h"
#include "runtime/native2/double_bits.h"
#include "runtime/native2/runtime.h"

namespace orvik::native2 {
namespace {

// Beyond these magnitudes everything is infinity or zero.
constexpr int64_t kHighestMagnitude = 309;
constexpr int64_t kLowestMagnitude = -323;
// Far beyond them, and beyond what the length of any text can make up for.
constexpr int64_t kHugeExponent = int64_t{1} << 56;

// 10^384 and 5^550 fit an Rt2BigInt with two bits to spare for the division. That is room for 227
// digits even at the lowest magnitude. Later digits only break ties.
constexpr int64_t kMostDigits = 384;
constexpr int64_t kMostFives = 550;

// The number 0.DIGITS * 10^magnitude.
struct Decimal {
  bool negative = false;
  const char* digits = nullptr;  // The first that is not 0. There may be points among the rest.
  int64_t digit_count = 0;
  int64_t magnitude = 0;
};

// The number numerator / denominator * 2^power, or a little more than that when it is inexact.
struct Fraction {
  Rt2BigInt numerator;
  Rt2BigInt denominator;
  int64_t power;
  bool inexact;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int64_t smaller(int64_t a, int64_t b) { return a < b ? a : b; }

bool take_sign(const char*& text) { return (*text == '-' || *text == '+') && *text++ == '-'; }

// exponent = ("e" | "E") sign? digit*
int64_t scan_exponent(const char* text) {
  if (*text != 'e' && *text != 'E') return 0;
  const bool negative = take_sign(++text);
  int64_t exponent = 0;
  for (; is_digit(*text); ++text) exponent = smaller(exponent * 10 + (*text - '0'), kHugeExponent);
  return negative ? -exponent : exponent;
}

// decimal = blank* sign? (digit | ".")* exponent?
Decimal scan_decimal(const char* text) {
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
  Decimal decimal{.negative = take_sign(text)};
  int64_t fraction_digits = 0;
  for (bool in_fraction = false; is_digit(*text) || *text == '.'; ++text) {
    if (*text == '.') {
      in_fraction = true;
      continue;
    }
    if (!decimal.digits && *text != '0') decimal.digits = text;
    if (decimal.digits) ++decimal.digit_count;
    if (in_fraction) ++fraction_digits;
  }
  decimal.magnitude = decimal.digit_count - fraction_digits + scan_exponent(text);
  return decimal;
}

Fraction to_fraction(const Decimal& decimal) {
  const int64_t kept =
      smaller(decimal.digit_count, smaller(kMostDigits, kMostFives + decimal.magnitude));
  Fraction fraction{.numerator = {}, .denominator = {1}, .power = 0, .inexact = false};
  const char* digit = decimal.digits;
  for (int64_t i = 0; i < decimal.digit_count; ++i, ++digit) {
    while (*digit == '.') ++digit;
    if (i < kept) {
      big_mul_add(fraction.numerator, 10, *digit - '0');
    } else if (*digit != '0') {
      fraction.inexact = true;
    }
  }

  // Of 10^n = 5^n * 2^n, only the fives take up room in the big integers.
  fraction.power = decimal.magnitude - kept;
  if (fraction.power >= 0) {
    big_mul_power(fraction.numerator, 5, fraction.power);
  } else {
    big_mul_power(fraction.denominator, 5, -fraction.power);
  }
  return fraction;
}

// Moves powers of two out of the quotient until it is at least 1 and below 2.
void normalise(Fraction& fraction) {
  const int excess = big_bit_width(fraction.numerator) - big_bit_width(fraction.denominator);
  if (excess >= 0) {
    big_shl(fraction.denominator, excess);
  } else {
    big_shl(fraction.numerator, -excess);
  }
  fraction.power += excess;
  if (big_cmp(fraction.numerator, fraction.denominator) < 0) {
    big_shl(fraction.numerator, 1);
    --fraction.power;
  }
}

// One step of the long division.
bool take_bit(Fraction& fraction) {
  const bool bit = big_cmp(fraction.numerator, fraction.denominator) >= 0;
  if (bit) big_sub(fraction.numerator, fraction.denominator);
  big_shl(fraction.numerator, 1);
  return bit;
}

uint64_t round_to_double(Fraction& fraction) {
  normalise(fraction);
  if (fraction.power > kHighestPower) return kInfinityBits;
  // A subnormal has the lowest exponent and fewer bits.
  const int64_t exponent = fraction.power < kLowestPower ? kLowestPower : fraction.power;
  const int64_t bit_count = kFractionBits + 1 - (exponent - fraction.power);
  if (bit_count < 0) return 0;

  uint64_t mantissa = 0;
  for (int64_t i = 0; i < bit_count; ++i) mantissa = mantissa << 1 | take_bit(fraction);
  const bool half = take_bit(fraction);
  const bool more = fraction.inexact || !big_is_zero(fraction.numerator);
  if (half && (more || mantissa % 2 == 1)) ++mantissa;
  // The hidden bit adds 1 to the exponent field, and so does a carry, up to infinity.
  return (static_cast<uint64_t>(exponent - kLowestPower) << kFractionBits) + mantissa;
}

}  // namespace

uint64_t rt2_parse_double(const char* text) {
  const Decimal decimal = scan_decimal(text);
  const uint64_t sign = decimal.negative ? kSignBit : 0;
  if (!decimal.digits || decimal.magnitude < kLowestMagnitude) return sign;
  if (decimal.magnitude > kHighestMagnitude) return sign | kInfinityBits;
  Fraction fraction = to_fraction(decimal);
  return sign | round_to_double(fraction);
}

}  // namespace orvik::native2
