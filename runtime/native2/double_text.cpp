// A double to the shortest decimal text that reads back as the same double. Digits are produced one
// by one in exact arithmetic, until they lie nearer to it than halfway to either neighbour.
#include "runtime/native2/big_int.h"
#include "runtime/native2/double_bits.h"
#include "runtime/native2/runtime.h"

namespace orvik::native2 {
namespace {

constexpr int kMostDigits = 17;
// The exponents that are written out in full.
constexpr int kLowestFixedExponent = -4;
constexpr int kHighestFixedExponent = 15;

// The number D.DDD * 10^exponent.
struct Digits {
  char text[kMostDigits];
  int count;
  int exponent;
};

// What is left of the number to write, and how far below and above it a text may lie. All three are
// numerators over `unit`.
struct Interval {
  Rt2BigInt rest, below, above, unit;
  bool includes_bounds;

  void scale_by_power(uint64_t base, uint64_t exponent) {
    big_mul_power(rest, base, exponent);
    big_mul_power(below, base, exponent);
    big_mul_power(above, base, exponent);
  }

  bool is_within(const Rt2BigInt& distance, const Rt2BigInt& limit) const {
    const int64_t order = big_cmp(distance, limit);
    return order < 0 || (order == 0 && includes_bounds);
  }
};

Interval interval_of(uint64_t bits) {
  const int field = static_cast<int>(bits >> kFractionBits);
  const uint64_t mantissa = bits % kHiddenBit + (field > 0 ? kHiddenBit : 0);
  const int power = kLowestPower + (field > 0 ? field - 1 : 0) - kFractionBits;

  // In quarters of the last bit, because the neighbour below a power of two is twice as near.
  // Reading rounds a tie to the even mantissa, which therefore owns its bounds.
  Interval interval{.rest = {4 * mantissa},
                    .below = {mantissa == kHiddenBit ? 1u : 2u},
                    .above = {2},
                    .unit = {4},
                    .includes_bounds = mantissa % 2 == 0};
  if (power >= 0) {
    interval.scale_by_power(2, power);
  } else {
    big_shl(interval.unit, -power);
  }
  return interval;
}

// Divides by the power of ten that leaves one digit before the point, and returns its exponent.
int scale_to_first_digit(Interval& interval) {
  // An estimate from log10(2) that is never too low, and then the correction.
  const int bits = big_bit_width(interval.rest) - big_bit_width(interval.unit);
  int exponent = bits * 30103 / 100000 + 1;
  if (exponent >= 0) {
    big_mul_power(interval.unit, 10, exponent);
  } else {
    interval.scale_by_power(10, -exponent);
  }
  for (; big_cmp(interval.rest, interval.unit) < 0; --exponent) interval.scale_by_power(10, 1);
  return exponent;
}

void round_up(Digits& digits) {
  while (digits.count > 0 && digits.text[digits.count - 1] == '9') --digits.count;
  if (digits.count > 0) {
    ++digits.text[digits.count - 1];
  } else {
    digits = {.text = "1", .count = 1, .exponent = digits.exponent + 1};
  }
}

Digits shortest_digits(uint64_t bits) {
  Interval interval = interval_of(bits);
  Digits digits{.text = {}, .count = 0, .exponent = scale_to_first_digit(interval)};
  for (;; interval.scale_by_power(10, 1)) {
    int digit = 0;
    for (; big_cmp(interval.rest, interval.unit) >= 0; ++digit) {
      big_sub(interval.rest, interval.unit);
    }
    digits.text[digits.count++] = static_cast<char>('0' + digit);

    Rt2BigInt to_next_digit = interval.unit;
    big_sub(to_next_digit, interval.rest);
    const bool may_stop = interval.is_within(interval.rest, interval.below);
    const bool may_round_up = interval.is_within(to_next_digit, interval.above);
    if (!may_stop && !may_round_up) continue;

    const int64_t order = big_cmp(to_next_digit, interval.rest);
    const bool prefers_up = order < 0 || (order == 0 && digit % 2 == 1);
    if (may_round_up && (!may_stop || prefers_up)) round_up(digits);
    return digits;
  }
}

char* write_text(char* out, const char* text) {
  while (*text) *out++ = *text++;
  return out;
}

// Every place from the first digit or the ones, down to the last digit or the tenths.
char* write_fixed(char* out, const Digits& digits) {
  const int last_place = digits.exponent - digits.count + 1;
  for (int place = digits.exponent > 0 ? digits.exponent : 0; place >= last_place || place >= -1;
       --place) {
    const int index = digits.exponent - place;
    *out++ = index >= 0 && index < digits.count ? digits.text[index] : '0';
    if (place == 0) *out++ = '.';
  }
  return out;
}

char* write_scientific(char* out, const Digits& digits) {
  for (int i = 0; i < digits.count; ++i) {
    if (i == 1) *out++ = '.';
    *out++ = digits.text[i];
  }
  out = write_text(out, digits.exponent < 0 ? "e-" : "e+");
  const int size = digits.exponent < 0 ? -digits.exponent : digits.exponent;
  if (size < 10) *out++ = '0';
  return out + __rt_int_to_str(size, out);
}

char* write_double(char* out, uint64_t bits) {
  const uint64_t magnitude = bits & ~kSignBit;
  if (magnitude > kInfinityBits) return write_text(out, "nan");
  if (bits & kSignBit) *out++ = '-';
  if (magnitude == kInfinityBits) return write_text(out, "inf");
  if (magnitude == 0) return write_text(out, "0.0");

  const Digits digits = shortest_digits(magnitude);
  const bool is_fixed =
      digits.exponent >= kLowestFixedExponent && digits.exponent <= kHighestFixedExponent;
  return is_fixed ? write_fixed(out, digits) : write_scientific(out, digits);
}

}  // namespace

size_t rt2_double_to_text(uint64_t bits, char* buffer) {
  char* end = write_double(buffer, bits);
  *end = '\0';
  return end - buffer;
}

}  // namespace orvik::native2
