// Arithmetic and comparison. A str decides the kind of a sum, then a float that of any result;
// everything else is worked out on the integer views.
#include <stdio.h>
#include <string.h>

#include "runtime/early/early_runtime.h"

static int either_is(OldTag tag, OldVal a, OldVal b) {
  return (OldTag)a.tag == tag || (OldTag)b.tag == tag;
}

static int both_are(OldTag tag, OldVal a, OldVal b) {
  return (OldTag)a.tag == tag && (OldTag)b.tag == tag;
}

// Unsigned arithmetic wraps around, where signed overflow is undefined.
static uint64_t wrapping(OldVal value) { return (uint64_t)early_rt_as_int(value); }

OldVal early_rt_add(OldVal a, OldVal b) {
  if (either_is(kOldStr, a, b)) {
    char* left = early_rt_repr(a, 0);
    return early_v_str_owning(early_rt_str_append(left, early_rt_cstr_of(b)));
  }
  if (either_is(kOldFloat, a, b)) return early_v_float(early_rt_as_float(a) + early_rt_as_float(b));
  return early_v_int((int64_t)(wrapping(a) + wrapping(b)));
}

OldVal early_rt_sub(OldVal a, OldVal b) {
  if (either_is(kOldFloat, a, b)) return early_v_float(early_rt_as_float(a) - early_rt_as_float(b));
  return early_v_int((int64_t)(wrapping(a) - wrapping(b)));
}

OldVal early_rt_mul(OldVal a, OldVal b) {
  if (either_is(kOldFloat, a, b)) return early_v_float(early_rt_as_float(a) * early_rt_as_float(b));
  return early_v_int((int64_t)(wrapping(a) * wrapping(b)));
}

OldVal early_rt_div(OldVal a, OldVal b) {
  return early_v_float(early_rt_as_float(a) / early_rt_as_float(b));
}

static OldVal complain(const char* line) {
  fputs(line, stderr);
  return early_v_null();
}

// The processor traps on the most negative int divided by -1, so -1 is never its divisor.
OldVal early_rt_idiv(OldVal a, OldVal b) {
  const int64_t divisor = early_rt_as_int(b);
  if (divisor == 0) return complain("div by zero\n");
  return early_v_int(divisor == -1 ? (int64_t)-wrapping(a) : early_rt_as_int(a) / divisor);
}

OldVal early_rt_mod(OldVal a, OldVal b) {
  const int64_t divisor = early_rt_as_int(b);
  if (divisor == 0) return complain("mod by zero\n");
  return early_v_int(divisor == -1 ? 0 : early_rt_as_int(a) % divisor);
}

// A number from 2^63 up is past the largest int, and even, as is every double from 2^53 up.
static int64_t round_up(double number) {
  const int64_t whole = early_rt_as_int(early_v_float(number));
  if (whole == INT64_MAX) return INT64_MAX - 1;
  return (double)whole < number ? whole + 1 : whole;
}

// Repeated multiplication: a fractional exponent is rounded up, and one below zero gives 1.
OldVal early_rt_pow(OldVal a, OldVal b) {
  const double base = early_rt_as_float(a);
  double product = 1.0;
  for (int64_t left = round_up(early_rt_as_float(b)); left > 0; left--) {
    const double next = product * base;
    // Once only the sign can still change, steps cancel in pairs: even an infinite exponent ends.
    if (next == product || next == -product || next != next) left = 2 - left % 2;
    product = next;
  }
  const OldVal result = early_v_float(product);
  return a.tag == kOldFloat ? result : early_rt_to_int(result);
}

OldVal early_rt_neg(OldVal a) {
  return a.tag == kOldFloat ? early_v_float(-a.f) : early_v_int((int64_t)-wrapping(a));
}

OldVal early_rt_not(OldVal a) { return early_v_bool(!early_rt_truth(a)); }

static int compare_texts(OldVal a, OldVal b) {
  return strcmp(early_rt_cstr_of(a), early_rt_cstr_of(b));
}

OldVal early_rt_eq(OldVal a, OldVal b) {
  if (both_are(kOldStr, a, b)) return early_v_bool(compare_texts(a, b) == 0);
  if (either_is(kOldNull, a, b)) return early_v_bool(a.tag == b.tag);
  if (either_is(kOldList, a, b) || either_is(kOldDict, a, b)) return early_v_bool(a.p == b.p);
  return early_v_bool(early_rt_as_float(a) == early_rt_as_float(b));
}

OldVal early_rt_lt(OldVal a, OldVal b) {
  if (both_are(kOldStr, a, b)) return early_v_bool(compare_texts(a, b) < 0);
  return early_v_bool(early_rt_as_float(a) < early_rt_as_float(b));
}

OldVal early_rt_gt(OldVal a, OldVal b) { return early_rt_lt(b, a); }

// These are negations, so all three hold when an operand is NaN.
OldVal early_rt_ne(OldVal a, OldVal b) { return early_rt_not(early_rt_eq(a, b)); }
OldVal early_rt_le(OldVal a, OldVal b) { return early_rt_not(early_rt_gt(a, b)); }
OldVal early_rt_ge(OldVal a, OldVal b) { return early_rt_not(early_rt_lt(a, b)); }
