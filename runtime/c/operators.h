// The operators. Include runtime/c/c_runtime.h rather than this file.
//
// The busy ones handle plain ints and floats here, where an optimising compiler can inline them,
// and leave every other case to a function whose name ends in _any.
#pragma once

#include "runtime/c/value.h"

int rt_truth_any(Val v);
Val rt_add_any(Val a, Val b);
Val rt_sub_any(Val a, Val b);
Val rt_mul_any(Val a, Val b);
Val rt_div_any(Val a, Val b);
Val rt_mod_any(Val a, Val b);
Val rt_idiv_any(Val a, Val b);
Val rt_cmp_any(Val a, Val b, int accepted);
Val rt_index_any(Val c, Val index);
Val rt_arr_set_any(Val c, Val index, Val v);

Val rt_neg(Val a);
Val rt_slice(Val c, Val start, Val stop, Val step);  // an omitted part is null

#define RT_BOTH(a, b, tag) ((a).t == (tag) && (b).t == (tag))

static inline int rt_truth(Val v) {
  if (v.t == V_BOOL) return v.i != 0;
  return rt_truth_any(v);
}

static inline Val rt_not(Val a) { return v_bool(!rt_truth(a)); }

static inline Val rt_and(Val a, Val b) {
  if (rt_truth(a)) return b;
  return a;
}

static inline Val rt_or(Val a, Val b) {
  if (rt_truth(a)) return a;
  return b;
}

static inline Val rt_add(Val a, Val b) {
  if (RT_BOTH(a, b, V_INT)) {
    const int64_t sum = (int64_t)((uint64_t)a.i + (uint64_t)b.i);
    if (((a.i ^ sum) & (b.i ^ sum)) >= 0) {
      a.i = sum;
      return a;
    }
  } else if (RT_BOTH(a, b, V_FLOAT)) {
    a.f += b.f;
    return a;
  }
  return rt_add_any(a, b);
}

static inline Val rt_sub(Val a, Val b) {
  if (RT_BOTH(a, b, V_INT)) {
    const int64_t difference = (int64_t)((uint64_t)a.i - (uint64_t)b.i);
    if (((a.i ^ b.i) & (a.i ^ difference)) >= 0) {
      a.i = difference;
      return a;
    }
  } else if (RT_BOTH(a, b, V_FLOAT)) {
    a.f -= b.f;
    return a;
  }
  return rt_sub_any(a, b);
}

static inline Val rt_mul(Val a, Val b) {
  if (RT_BOTH(a, b, V_INT)) {
    if (a.i == (int32_t)a.i && b.i == (int32_t)b.i) {
      a.i *= b.i;
      return a;
    }
  } else if (RT_BOTH(a, b, V_FLOAT)) {
    a.f *= b.f;
    return a;
  }
  return rt_mul_any(a, b);
}

static inline Val rt_div(Val a, Val b) {
  if (RT_BOTH(a, b, V_FLOAT) && b.f != 0.0) {
    a.f /= b.f;
    return a;
  }
  return rt_div_any(a, b);
}

static inline Val rt_mod(Val a, Val b) {
  if (RT_BOTH(a, b, V_INT) && a.i >= 0 && b.i > 0) {
    a.i %= b.i;
    return a;
  }
  return rt_mod_any(a, b);
}

static inline Val rt_idiv(Val a, Val b) {
  if (RT_BOTH(a, b, V_INT) && a.i >= 0 && b.i > 0) {
    a.i /= b.i;
    return a;
  }
  return rt_idiv_any(a, b);
}

enum { kLess = 1, kEqual = 2, kGreater = 4 };

// The outcomes of a comparison for which `op` holds; none when it is not one of the six operators.
static inline int rt_outcomes_of(const char* op) {
  const int side = op[0] == '<' ? kLess : op[0] == '>' ? kGreater : 0;
  if (!op[0] || !op[1]) return side;
  if (op[1] != '=' || op[2]) return 0;
  if (side || op[0] == '=') return side | kEqual;
  return op[0] == '!' ? kLess | kGreater : 0;
}

// How two texts compare when that shows at once: one text, or a difference in the first byte.
// Otherwise 0.
#define RT_TEXT_OUTCOME(x, y)                                                              \
  ((x) == (y)         ? kEqual                                                             \
   : !(x) || !(y)     ? 0                                                                  \
   : (x)[0] != (y)[0] ? ((unsigned char)(x)[0] < (unsigned char)(y)[0] ? kLess : kGreater) \
                      : 0)

static inline Val rt_cmp(Val a, Val b, const char* op) {
  const int accepted = rt_outcomes_of(op);
  int outcome = 0;
  if (RT_BOTH(a, b, V_INT)) {
    outcome = a.i < b.i ? kLess : a.i > b.i ? kGreater : kEqual;
  } else if (RT_BOTH(a, b, V_FLOAT)) {
    outcome = a.f < b.f ? kLess : a.f > b.f ? kGreater : 0;
  } else if (RT_BOTH(a, b, V_STR)) {
    outcome = RT_TEXT_OUTCOME(a.s, b.s);
  }
  if (!outcome || !accepted) return rt_cmp_any(a, b, accepted);
  a.t = V_BOOL;
  a.i = (outcome & accepted) != 0;
  return a;
}

#define RT_HAS_ELEMENT(c, index) \
  ((c).t == V_ARR && (index).t == V_INT && (c).a && (uint64_t)(index).i < (uint64_t)(c).a->n)

// c[index] of a string, an array or a dict.
static inline Val rt_index(Val c, Val index) {
  if (RT_HAS_ELEMENT(c, index)) return c.a->items[index.i];
  return rt_index_any(c, index);
}

// c[index] = v on an array or a dict. The result is `v`, not the copy that is stored.
static inline Val rt_arr_set(Val c, Val index, Val v) {
  if (RT_HAS_ELEMENT(c, index) && v.t < V_STR) {
    Val* slot = c.a->items + index.i;
    slot->t = v.t;
    slot->i = v.i;
    return v;
  }
  return rt_arr_set_any(c, index, v);
}

