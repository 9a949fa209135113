// The small built-ins for numbers and time.
#include <time.h>

#include "runtime/c/internal.h"

enum { kTimeTextSize = 64, kMillisecondsPerSecond = 1000 };

Val rt_abs(Val x) {
  if (!rt_is_num(x.t)) return v_int(0);
  if (x.i < 0) return rt_neg(x);  // the sign of a float lies in the same bit
  return x.t == V_BOOL ? v_int(x.i) : x;
}

Val rt_min2(Val a, Val b) {
  const int order = rt_val_order(a, b);
  if (order == kUnordered) rt_abort("min 类型不可比较");
  return order <= 0 ? a : b;
}

Val rt_max2(Val a, Val b) {
  const int order = rt_val_order(a, b);
  if (order == kUnordered) rt_abort("max 类型不可比较");
  return order >= 0 ? a : b;
}

Val rt_sign(Val x) {
  const double d = rt_as_float(x);
  return v_int(d < 0 ? -1 : d > 0 ? 1 : 0);
}

// The upper bound is applied last, and so wins when the bounds cross.
Val rt_clamp(Val x, Val lo, Val hi) {
  const bool any_float = x.t == V_FLOAT || lo.t == V_FLOAT || hi.t == V_FLOAT;
  if (rt_number_less(x, lo)) x = lo;
  if (rt_number_less(hi, x)) x = hi;
  if (!any_float && RT_IS_INTEGER(x)) return v_int(x.i);
  const Val inexact = v_float(rt_as_float(x));
  return any_float ? inexact : rt_to_int(inexact);
}

Val rt_sleep(Val seconds) {
  const double ms = rt_as_float(seconds) * kMillisecondsPerSecond;
  if (ms > 0) os_sleep(rt_milliseconds(ms));
  return v_null();
}

Val rt_now(void) {
  const time_t now = time(NULL);
  const struct tm* local = localtime(&now);
  char text[kTimeTextSize];
  return v_str(local && strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", local) ? text : "");
}

Val rt_clock(void) { return v_float((double)clock() / CLOCKS_PER_SEC); }
Val rt_identity(Val x) { return x; }
Val rt_done(void) { return v_str("done"); }
