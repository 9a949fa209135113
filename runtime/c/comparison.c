// Equality and order. Two ints compare exactly; an int and a float compare as floats.
#include "runtime/c/internal.h"

// Decides whether values are equal, how they are ordered and whether they match as dict keys.
// rt_same_key is the base: rt_val_equal adds comparison by contents for arrays and dicts and by
// name for modules, and leaves the rest to it. rt_cmp_any turns these answers into the result of a
// comparison operator.
bool rt_number_less(Val a, Val b) {
  if (RT_IS_INTEGER(a) && RT_IS_INTEGER(b)) return a.i < b.i;
  return rt_as_float(a) < rt_as_float(b);
}

static bool same_text(const char* a, const char* b) {
  if (a == b) return true;
  // A null text equals an empty one, so the side that is not null must begin with its terminator.
  if (!a || !b) return !*(a ? a : b);
  const uint32_t size = RT_HEAD(a)->size;
  // Equal sizes also keep memcmp inside both texts.
  return a[0] == b[0] && size == RT_HEAD(b)->size && memcmp(a, b, size) == 0;
}

// Containers go by origin rather than address, so a copy that keeps its source's origin still
// matches it as a key.
const void* rt_key_identity(const Val* v) {
  return (v->t == V_ARR || v->t == V_DICT) && v->a ? (const void*)v->a->origin : (const void*)v->o;
}

// Numbers and strings by value; containers, objects and functions by identity.
bool rt_same_key(const Val* a, const Val* b) {
  // Ints must not reach the float comparison below, where 9007199254740992 and 9007199254740993
  // would be equal.
  if (RT_IS_INTEGER(*a) && RT_IS_INTEGER(*b)) return a->i == b->i;
  if (RT_BOTH(*a, *b, V_STR)) return same_text(a->s, b->s);
  if (rt_is_num(a->t) && rt_is_num(b->t)) return rt_as_float(*a) == rt_as_float(*b);
  if (a->t != b->t || a->t == V_MOD) return false;
  return a->t == V_NULL || rt_key_identity(a) == rt_key_identity(b);
}

int rt_key_eq(Val a, Val b) { return rt_same_key(&a, &b); }

static bool arrays_equal(const Arr* a, const Arr* b) {
  for (int64_t i = 0; i < a->n; i++) {
    if (!rt_val_equal(a->items[i], b->items[i])) return false;
  }
  return true;
}

static bool dicts_equal(const Arr* a, const Arr* b) {
  for (int64_t k = 0; k + 1 < a->n; k += 2) {
    // Looking keys up makes their order irrelevant, and as the caller has checked the counts, one
    // direction is enough.
    const Val* other = rt_dict_find(b, a->items + k);
    if (!other || !rt_val_equal(a->items[k + 1], *other)) return false;
  }
  return true;
}

int rt_val_equal(Val a, Val b) {
  if (a.t == b.t && (a.t == V_ARR || a.t == V_DICT) && a.a && b.a) {
    // Nested containers come back here through the two helpers, so the depth of the data becomes
    // depth on the C stack.
    RT_CHECK_STACK();
    if (a.a->n != b.a->n) return false;
    return a.t == V_ARR ? arrays_equal(a.a, b.a) : dicts_equal(a.a, b.a);
  }
  if (RT_BOTH(a, b, V_MOD)) {
    if (!a.o || !b.o) return a.o == b.o;
    return rt_same_name(((const Module*)a.o)->name, ((const Module*)b.o)->name);
  }
  return rt_same_key(&a, &b);
}

int rt_val_order(Val a, Val b) {
  if (RT_BOTH(a, b, V_STR)) {
    const int order = strcmp(rt_text_of(&a), rt_text_of(&b));
    return (order > 0) - (order < 0);
  }
  if (rt_is_num(a.t) && rt_is_num(b.t)) return rt_number_less(a, b) ? -1 : rt_number_less(b, a);
  return RT_BOTH(a, b, V_NULL) ? 0 : kUnordered;
}

Val rt_cmp_any(Val a, Val b, int accepted) {
  // Equality and inequality leave here, so they also work on values that have no order.
  if (accepted == kEqual || accepted == (kLess | kGreater)) {
    const bool equal = RT_BOTH(a, b, V_STR) ? same_text(a.s, b.s) : rt_val_equal(a, b);
    return v_bool(equal == (accepted == kEqual));
  }
  const int order = rt_val_order(a, b);
  if (order == kUnordered) rt_abort("类型不可比较");
  if (!accepted) rt_abort("未知比较运算符");
  // The mask holds the accepted outcomes: with kLess | kEqual, an order of 0 picks kEqual and
  // gives true, while 1 picks kGreater and gives false.
  return v_bool(accepted & (order < 0 ? kLess : order > 0 ? kGreater : kEqual));
}
