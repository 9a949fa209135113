// The built-ins that work on a whole array.
#include "runtime/c/internal.h"

// Fills, extends, pops, searches, copies, shuffles and reduces whole arrays. Appending, popping
// and shuffling change the storage behind the caller's array, while filling, duplicating and
// reversing build a new one from copied elements. An argument that is not an array aborts where
// one is needed, so no try can catch it.
Val rt_arrfill(Val n, Val v) {
  const int64_t count = rt_as_int(n);
  if (count < 0) rt_abort("arrfill 大小不能为负");
  Val filled = rt_array_new(count);
  for (int64_t i = 0; i < count; i++) rt_arr_push_copy(filled.a, &v);
  return filled;
}

Val rt_arrappend(Val a, Val v) {
  if (!RT_IS_ARRAY(a)) rt_abort("arrappend 需要数组");
  rt_arr_push_copy(a.a, &v);
  return a;
}

Val rt_arrpop(Val a) {
  if (!RT_IS_ARRAY(a)) rt_abort("arrpop 需要数组");
  if (a.a->n == 0) return v_null();
  // The element leaves without a copy: once the count has dropped, the slot no longer belongs to
  // the array.
  return a.a->items[--a.a->n];
}

// Only numbers and strings are ever found.
Val rt_arrfind(Val a, Val v) {
  if (!RT_IS_ARRAY(a)) rt_abort("arrfind 需要数组");
  if (!rt_is_num(v.t) && !(v.t == V_STR && v.s)) return v_int(-1);
  for (int64_t i = 0; i < a.a->n; i++) {
    if (rt_same_key(a.a->items + i, &v)) return v_int(i);
  }
  return v_int(-1);
}

// A new array, and so a new key.
Val rt_arrdup(Val a) {
  if (!RT_IS_ARRAY(a)) rt_abort("arrdup 需要数组");
  const Val copy = rt_val_dup(a);
  // rt_key_identity compares origins, so this makes the copy a different dict key from its source.
  copy.a->origin = copy.a;
  return copy;
}

Val rt_arrrev(Val a) {
  if (!RT_IS_ARRAY(a)) rt_abort("arrrev 需要数组");
  Val reversed = rt_array_new(a.a->n);
  for (int64_t i = a.a->n - 1; i >= 0; i--) rt_arr_push_copy(reversed.a, a.a->items + i);
  return reversed;
}

Val rt_shuffle(Val a) {
  if (!RT_IS_ARRAY(a)) rt_abort("shuffle 需要数组");
  Val* items = a.a->items;
  // Each slot passed is final: with 3 elements, i is 2 and then 1, and slot 0 needs no turn.
  for (int64_t i = a.a->n - 1; i > 0; i--) {
    const uint64_t j = rt_random_below(i + 1);
    const Val moved = items[i];
    items[i] = items[j];
    items[j] = moved;
  }
  return a;
}

// Of equal elements, the earliest wins.
static Val extreme_element(const Arr* a, bool largest) {
  // Both callers have turned away an empty array, so a first element exists.
  const Val* best = a->items;
  for (const Val* v = best + 1; v < a->items + a->n; v++) {
    if (largest ? rt_number_less(*best, *v) : rt_number_less(*v, *best)) best = v;
  }
  return *best;
}

Val rt_max_arr(Val a) {
  if (!RT_IS_ARRAY(a) || a.a->n == 0) rt_abort("max_arr 需要非空数组");
  return extreme_element(a.a, true);
}

Val rt_min_arr(Val a) {
  if (!RT_IS_ARRAY(a) || a.a->n == 0) rt_abort("min_arr 需要非空数组");
  return extreme_element(a.a, false);
}

Val rt_sum_arr(Val a) {
  if (!RT_IS_ARRAY(a)) rt_abort("sum_arr 需要数组");
  double total = 0.0;
  for (int64_t i = 0; i < a.a->n; i++) total += rt_as_float(a.a->items[i]);
  const int64_t whole = rt_as_int(v_float(total));
  // A whole total becomes an int: 1.5 + 2.5 gives 4, while 1.5 + 1 stays 2.5. The bound is needed
  // because rt_as_int stops at INT64_MAX, which rounds up to 2^63 as a double and would pass for
  // an exact match.
  if (total < RT_TWO_TO_THE_63 && (double)whole == total) return v_int(whole);
  return v_float(total);
}
