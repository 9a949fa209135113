// Arithmetic for every mix of operands; operators.h has already taken the plain cases.
// A float on either side makes the result a float, and ints never wrap.
#include <math.h>

#include "runtime/c/internal.h"

#define EITHER(a, b, tag) ((a).t == (tag) || (b).t == (tag))

static int64_t rt_int_add(int64_t a, int64_t b) {
  if (b > 0 ? a > INT64_MAX - b : a < INT64_MIN - b) rt_overflow();
  return a + b;
}

static int64_t rt_int_sub(int64_t a, int64_t b) {
  if (b < 0 ? a > INT64_MAX + b : a < INT64_MIN + b) rt_overflow();
  return a - b;
}

static int64_t rt_int_mul(int64_t a, int64_t b) {
  // The rough product settles all but the cases near the limits, which take a division.
  const double rough = (double)a * (double)b, safe = 9e18;
  const int64_t product = (int64_t)((uint64_t)a * (uint64_t)b);
  if (rough > -safe && rough < safe) return product;
  if (a == -1 ? b == INT64_MIN : product / a != b) rt_overflow();
  return product;
}

Val rt_add_any(Val a, Val b) {
  if (RT_BOTH(a, b, V_STR)) {
    a.s = rt_text_joined(rt_text_of(&a), rt_text_of(&b));
    return a;
  }
  if (EITHER(a, b, V_STR)) rt_abort("TypeError: 不能将字符串与数字相加（请用 to_str() 显式转换）");
  if (EITHER(a, b, V_FLOAT)) return v_float(rt_as_float(a) + rt_as_float(b));
  return v_int(rt_int_add(RT_AS_INT(a), RT_AS_INT(b)));
}

Val rt_sub_any(Val a, Val b) {
  if (EITHER(a, b, V_FLOAT)) return v_float(rt_as_float(a) - rt_as_float(b));
  return v_int(rt_int_sub(RT_AS_INT(a), RT_AS_INT(b)));
}

Val rt_mul_any(Val a, Val b) {
  if (EITHER(a, b, V_FLOAT)) {
    if (EITHER(a, b, V_STR)) rt_abort("TypeError: 字符串只能与整数相乘");
    return v_float(rt_as_float(a) * rt_as_float(b));
  }
  if (a.t == V_STR) return rt_str_repeat(rt_text_of(&a), rt_as_int(b));
  if (b.t == V_STR) return rt_str_repeat(rt_text_of(&b), rt_as_int(a));
  return v_int(rt_int_mul(RT_AS_INT(a), RT_AS_INT(b)));
}

Val rt_div_any(Val a, Val b) {
  const double divisor = rt_as_float(b);
  if (divisor == 0.0) rt_throw("ZeroDivisionError", "division by zero");
  return v_float(rt_as_float(a) / divisor);
}

// A float remainder has the sign of the dividend, an int remainder that of the divisor.
Val rt_mod_any(Val a, Val b) {
  if (EITHER(a, b, V_FLOAT)) {
    const double divisor = rt_as_float(b);
    if (divisor == 0.0) rt_abort("integer division or modulo by zero");
    return v_float(fmod(rt_as_float(a), divisor));
  }
  const int64_t divisor = RT_AS_INT(b);
  if (divisor == 0) rt_abort("integer modulo by zero");
  const int64_t remainder = divisor == -1 ? 0 : RT_AS_INT(a) % divisor;
  return v_int(remainder && (remainder ^ divisor) < 0 ? remainder + divisor : remainder);
}

Val rt_idiv_any(Val a, Val b) {
  const int64_t dividend = RT_AS_INT(a), divisor = RT_AS_INT(b);
  if (divisor == 0) rt_throw("ZeroDivisionError", "division by zero");
  if (divisor == -1 && dividend == INT64_MIN) rt_overflow();
  return v_int(dividend / divisor - ((dividend ^ divisor) < 0 && dividend % divisor != 0));
}

Val rt_neg(Val a) {
  if (a.t != V_FLOAT) return v_int(rt_int_sub(0, RT_AS_INT(a)));
  a.i ^= INT64_MIN;  // the sign bit, which tcc's minus would not set on a zero
  return a;
}
