// Making values, and seeing any value as a truth, an integer or a float.
#include <ctype.h>

#include "runtime/early/early_runtime.h"

// Builds tagged OldVal records and reduces them to a truth, an integer or a float by switching on
// the tag. Integers and booleans share the field i, so one case serves both. Text ends up in
// early_v_str_owning, which stores the pointer it is given; the other two text makers hand it the
// result of a copy routine. Truth falls back on the integer conversion for tags it has no case
// for, so a list or dict is true when its len is not zero.
OldVal early_v_null(void) { return (OldVal){.tag = kOldNull}; }
OldVal early_v_int(int64_t number) { return (OldVal){.tag = kOldInt, .i = number}; }
OldVal early_v_float(double number) { return (OldVal){.tag = kOldFloat, .f = number}; }
OldVal early_v_bool(int flag) { return (OldVal){.tag = kOldBool, .i = flag != 0}; }
OldVal early_v_str_owning(char* text) { return (OldVal){.tag = kOldStr, .s = text}; }
OldVal early_v_str(const char* text) { return early_v_str_owning(early_rt_copy_text(text)); }

OldVal early_v_str_of_bytes(const char* bytes, size_t count) {
  return early_v_str_owning(early_rt_copy_bytes(bytes, count));
}

int early_rt_truth(OldVal value) {
  switch (value.tag) {
    case kOldFloat: return value.f != 0.0;
    // Text counts as true when it has a first byte, whatever it spells: "0" is true here, though
    // early_rt_as_int makes 0 of it.
    case kOldStr: return value.s && value.s[0];
    case kOldFn: return 1;
    default: return early_rt_as_int(value) != 0;
  }
}

static int64_t truncate_float(double number) {
  const double two_to_the_63 = 9223372036854775808.0;
  // Only NaN differs from itself. It passes both range tests below, and casting it would be
  // undefined.
  if (number != number) return 0;
  if (number >= two_to_the_63) return INT64_MAX;
  if (number <= -two_to_the_63) return INT64_MIN;
  return (int64_t)number;
}

// The C libraries disagree about a number that is too long, so the digits are read here.
static int64_t leading_integer(const char* text) {
  while (isspace((unsigned char)*text)) text++;
  const int negative = *text == '-';
  if (negative || *text == '+') text++;

  int64_t magnitude = 0;
  for (; *text >= '0' && *text <= '9'; text++) {
    const int digit = *text - '0';
    // Tested before multiplying, because signed overflow is undefined. For the digit 8 the limit
    // is 922337203685477579, so 9223372036854775808 stops here, and with a minus sign the
    // INT64_MIN returned is its exact value.
    if (magnitude > (INT64_MAX - digit) / 10) return negative ? INT64_MIN : INT64_MAX;
    magnitude = magnitude * 10 + digit;
  }
  return negative ? -magnitude : magnitude;
}

int64_t early_rt_as_int(OldVal value) {
  switch (value.tag) {
    case kOldInt:
    case kOldBool: return value.i;
    case kOldFloat: return truncate_float(value.f);
    case kOldStr: return value.s ? leading_integer(value.s) : 0;
    case kOldList: return ((const OldList*)value.p)->len;
    case kOldDict: return ((const OldDict*)value.p)->len;
    default: return 0;
  }
}

double early_rt_as_float(OldVal value) {
  switch (value.tag) {
    case kOldInt:
    case kOldBool: return (double)value.i;
    case kOldFloat: return value.f;
    default: return 0.0;
  }
}
