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
char* rt_text_joined(const char* a, const char* b);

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
  } else if (RT_BOTH(a, b, V_STR) && a.s && b.s) {
    a.s = rt_text_joined(a.s, b.s);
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

#ifdef __TINYC__
// tcc inlines nothing, and a call that passes values costs it more than these operations do. So
// there the busiest ones are macros, which evaluate each operand once and from left to right, as
// tcc evaluates the arguments of a call. Each does what its inline twin above does, and the tests
// that tcc and gcc both build (tests/runtime/c/programs, tests/language) hold the two equal.
//
// Each operand is pasted to the empty rest of the arguments, so that the preprocessor expands it
// only inside the macro, where the same macro is a call of the function: expanded there too, a
// chain such as 1 + 1 + ... + 1 would take the preprocessor time in the square of its length.
#define rt_truth(v, ...)                                           \
  ({                                                               \
    Val rt_v_ = (v##__VA_ARGS__);                                  \
    rt_v_.t == V_BOOL ? (int)(rt_v_.i != 0) : rt_truth_any(rt_v_); \
  })

// An operation on two ints when INT_OK holds for them, on two floats when FLOAT_OK holds, and
// otherwise by the function `any`. The operands are `rt_a_` and `rt_b_`.
#define RT_INT_OPERATION(a, b, INT_OK, INT_RESULT, FLOAT_OK, FLOAT_RESULT, any) \
  ({                                                                            \
    Val rt_a_ = (a), rt_b_ = (b), rt_r_;                                        \
    if (RT_BOTH(rt_a_, rt_b_, V_INT) && (INT_OK)) {                             \
      rt_r_.t = V_INT;                                                          \
      rt_r_.i = (INT_RESULT);                                                   \
    } else if (RT_BOTH(rt_a_, rt_b_, V_FLOAT) && (FLOAT_OK)) {                  \
      rt_r_.t = V_FLOAT;                                                        \
      rt_r_.f = (FLOAT_RESULT);                                                 \
    } else {                                                                    \
      rt_r_ = any(rt_a_, rt_b_);                                                \
    }                                                                           \
    rt_r_;                                                                      \
  })

#define RT_SUM_FITS(x, y, sum) ((((x) ^ (sum)) & ((y) ^ (sum))) >= 0)
#define RT_WRAPPED_SUM(x, y) ((int64_t)((uint64_t)(x) + (uint64_t)(y)))
#define RT_WRAPPED_DIFFERENCE(x, y) ((int64_t)((uint64_t)(x) - (uint64_t)(y)))

#define rt_add(a, b, ...)                                                           \
  RT_INT_OPERATION(a##__VA_ARGS__, b##__VA_ARGS__,                                  \
                   RT_SUM_FITS(rt_a_.i, rt_b_.i, RT_WRAPPED_SUM(rt_a_.i, rt_b_.i)), \
                   RT_WRAPPED_SUM(rt_a_.i, rt_b_.i), 1, rt_a_.f + rt_b_.f, rt_add_any)
#define rt_sub(a, b, ...)                                                                 \
  RT_INT_OPERATION(                                                                       \
      a##__VA_ARGS__, b##__VA_ARGS__,                                                     \
      (((rt_a_.i ^ rt_b_.i) & (rt_a_.i ^ RT_WRAPPED_DIFFERENCE(rt_a_.i, rt_b_.i))) >= 0), \
      RT_WRAPPED_DIFFERENCE(rt_a_.i, rt_b_.i), 1, rt_a_.f - rt_b_.f, rt_sub_any)
#define rt_mul(a, b, ...)                                                                         \
  RT_INT_OPERATION(a##__VA_ARGS__, b##__VA_ARGS__,                                                \
                   rt_a_.i == (int32_t)rt_a_.i && rt_b_.i == (int32_t)rt_b_.i, rt_a_.i * rt_b_.i, \
                   1, rt_a_.f * rt_b_.f, rt_mul_any)
#define rt_div(a, b, ...)                                                                   \
  RT_INT_OPERATION(a##__VA_ARGS__, b##__VA_ARGS__, 0, 0, rt_b_.f != 0.0, rt_a_.f / rt_b_.f, \
                   rt_div_any)
#define rt_mod(a, b, ...)                                                                          \
  RT_INT_OPERATION(a##__VA_ARGS__, b##__VA_ARGS__, rt_a_.i >= 0 && rt_b_.i > 0, rt_a_.i % rt_b_.i, \
                   0, 0.0, rt_mod_any)
#define rt_idiv(a, b, ...)                                                                         \
  RT_INT_OPERATION(a##__VA_ARGS__, b##__VA_ARGS__, rt_a_.i >= 0 && rt_b_.i > 0, rt_a_.i / rt_b_.i, \
                   0, 0.0, rt_idiv_any)

// rt_outcomes_of, spelt out.
#define RT_SIDE_OF(op) ((op)[0] == '<' ? kLess : (op)[0] == '>' ? kGreater : 0)
#define RT_OUTCOMES_OF(op)                                      \
  (!(op)[0] || !(op)[1]               ? RT_SIDE_OF(op)          \
   : (op)[1] != '=' || (op)[2]        ? 0                       \
   : RT_SIDE_OF(op) || (op)[0] == '=' ? RT_SIDE_OF(op) | kEqual \
   : (op)[0] == '!'                   ? kLess | kGreater        \
                                      : 0)

#define rt_cmp(a, b, op, ...)                                                          \
  ({                                                                                   \
    Val rt_a_ = (a##__VA_ARGS__), rt_b_ = (b##__VA_ARGS__);                            \
    const char* rt_op_ = (op);                                                         \
    int rt_outcome_ = 0, rt_accepted_ = 0;                                             \
    if (RT_BOTH(rt_a_, rt_b_, V_INT)) {                                                \
      rt_outcome_ = rt_a_.i < rt_b_.i ? kLess : rt_a_.i > rt_b_.i ? kGreater : kEqual; \
    } else if (RT_BOTH(rt_a_, rt_b_, V_FLOAT)) {                                       \
      rt_outcome_ = rt_a_.f < rt_b_.f ? kLess : rt_a_.f > rt_b_.f ? kGreater : 0;      \
    } else if (RT_BOTH(rt_a_, rt_b_, V_STR)) {                                         \
      rt_outcome_ = RT_TEXT_OUTCOME(rt_a_.s, rt_b_.s);                                 \
    }                                                                                  \
    if (rt_outcome_) rt_accepted_ = RT_OUTCOMES_OF(rt_op_);                            \
    if (rt_outcome_ && rt_accepted_) {                                                 \
      rt_a_.t = V_BOOL;                                                                \
      rt_a_.i = (rt_outcome_ & rt_accepted_) != 0;                                     \
    } else {                                                                           \
      rt_a_ = rt_cmp_any(rt_a_, rt_b_, rt_outcomes_of(rt_op_));                        \
    }                                                                                  \
    rt_a_;                                                                             \
  })

#define rt_index(c, index, ...)                                                          \
  ({                                                                                     \
    Val rt_c_ = (c##__VA_ARGS__), rt_i_ = (index##__VA_ARGS__);                          \
    RT_HAS_ELEMENT(rt_c_, rt_i_) ? rt_c_.a->items[rt_i_.i] : rt_index_any(rt_c_, rt_i_); \
  })

#define rt_arr_set(c, index, v, ...)                                                      \
  ({                                                                                      \
    Val rt_c_ = (c##__VA_ARGS__), rt_i_ = (index##__VA_ARGS__), rt_v_ = (v##__VA_ARGS__); \
    if (RT_HAS_ELEMENT(rt_c_, rt_i_) && rt_v_.t < V_STR) {                                \
      Val* rt_slot_ = rt_c_.a->items + rt_i_.i;                                           \
      rt_slot_->t = rt_v_.t;                                                              \
      rt_slot_->i = rt_v_.i;                                                              \
    } else {                                                                              \
      rt_arr_set_any(rt_c_, rt_i_, rt_v_);                                                \
    }                                                                                     \
    rt_v_;                                                                                \
  })
#endif
