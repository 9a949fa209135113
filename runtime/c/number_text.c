// The decimal texts of ints and floats, which are the same whatever the C library.
#include <float.h>

#include "runtime/c/internal.h"

enum { kAlwaysEnoughDigits = 17, kLeastPlainExponent = -4, kGreatestPlainExponent = 15 };

const char* rt_int_text(int64_t n, char* room) {
  char* text = room + kNumberTextSize - 1;
  *text = '\0';
  uint64_t rest = n < 0 ? 0 - (uint64_t)n : (uint64_t)n;
  do {
    *--text = (char)('0' + rest % 10);
    rest /= 10;
  } while (rest);
  if (n < 0) *--text = '-';
  return text;
}

// A positive number as d.ddd times a power of ten.
typedef struct Decimal {
  char digits[kNumberTextSize];
  int count, exponent;
} Decimal;

static Decimal decimal_of(double magnitude) {
  char text[kNumberTextSize];
  rt_format(text, sizeof text, "%.20e", magnitude);
  Decimal d;
  d.count = 0;
  const char* c = text;
  for (; *c != 'e'; c++) {
    if (RT_IS_DIGIT(*c)) d.digits[d.count++] = *c;
  }
  d.exponent = atoi(c + 1);
  return d;
}

// Rounds half up to at most `count` digits, the last of which is not 0.
static Decimal round_decimal(Decimal d, int count) {
  const bool up = d.digits[count] >= '5';
  while (count > 0 && d.digits[count - 1] == (up ? '9' : '0')) count--;
  if (count == 0) {
    d.digits[count++] = '1';
    d.exponent++;
  } else if (up) {
    d.digits[count - 1]++;
  }
  d.count = count;
  d.digits[count] = '\0';
  return d;
}

static void write_scientific(const Decimal* d, char* out) {
  rt_format(out, kNumberTextSize - 1, "%c%s%se%c%02d", d->digits[0], d->count > 1 ? "." : "",
            d->digits + 1, d->exponent < 0 ? '-' : '+', abs(d->exponent));
}

static void write_plain(const Decimal* d, char* out) {
  const int point = d->exponent + 1;  // how many digits stand before it
  for (int i = point > 0 ? 0 : point - 1; i < d->count || i <= point; i++) {
    if (i == point) *out++ = '.';
    *out++ = i >= 0 && i < d->count ? d->digits[i] : '0';
  }
  *out = '\0';
}

// A normal double holds DBL_DIG digits faithfully, so if fewer are enough, rounding to that many
// finds them followed by zeros.
static Decimal shortest_decimal(double magnitude) {
  const Decimal exact = decimal_of(magnitude);
  for (int count = magnitude < DBL_MIN ? 1 : DBL_DIG;; count++) {
    const Decimal trial = round_decimal(exact, count);
    char text[kNumberTextSize];
    write_scientific(&trial, text);
    if (count == kAlwaysEnoughDigits || strtod(text, NULL) == magnitude) return trial;
  }
}

// The shortest text that reads back as `x`.
const char* rt_float_text(double x, char* room) {
  const bool negative = v_float(x).i < 0;
  const double magnitude = negative ? -x : x;
  if (x != x) return "nan";
  if (x == 0.0) return negative ? "-0.0" : "0.0";
  if (magnitude > DBL_MAX) return negative ? "-inf" : "inf";

  const Decimal d = shortest_decimal(magnitude);
  room[0] = '-';
  if (d.exponent < kLeastPlainExponent || d.exponent > kGreatestPlainExponent) {
    write_scientific(&d, room + negative);
  } else {
    write_plain(&d, room + negative);
  }
  return room;
}

// "%.17g" of a finite float, without the zero that msvcrt.dll pads an exponent to three digits by.
const char* rt_float_text_17(double x, char* room) {
  rt_format(room, kNumberTextSize, "%.17g", x);
  char* exponent = strchr(room, 'e');
  if (exponent && exponent[2] == '0' && exponent[4]) memmove(exponent + 2, exponent + 3, 3);
  return room;
}
