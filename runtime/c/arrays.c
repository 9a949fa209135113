// The storage of arrays and dicts, and the elements of arrays.
#include "runtime/c/internal.h"

// Allocates and grows the slots behind arrays and dicts, and reads and writes array elements
// within their bounds. A push into full storage doubles it first. rt_arr_push stores a value as it
// is, while rt_arr_push_copy goes through rt_store_copy, which duplicates strings, arrays and
// dicts.
enum { kDefaultCapacity = 8 };

static size_t size_of_slots(int64_t count) {
  // As an unsigned number a negative count is huge, so one test rejects both kinds, and dividing
  // the limit keeps the product below from overflowing.
  if ((uint64_t)count > SIZE_MAX / 2 / sizeof(Val)) rt_out_of_memory();
  return (size_t)count * sizeof(Val);
}

Arr* rt_arr_new(int64_t cap) {
  if (cap <= 0) cap = kDefaultCapacity;
  const size_t size = size_of_slots(cap);
  Val* items = rt_alloc(size);
  Arr* a = rt_alloc(sizeof *a);
  a->items = items;
  a->n = 0;
  a->cap = cap;
  a->index = NULL;
  // A fresh array is its own origin, the pointer by which rt_key_identity tells containers apart.
  a->origin = a;
  rt_arr_register(a);
  rt_track_alloc((int64_t)(size + sizeof *a));
  return a;
}

Val rt_array_new(int64_t cap) { return rt_container(V_ARR, rt_arr_new(cap)); }

static void double_capacity(Arr* a) {
  a->items = rt_resize(a->items, size_of_slots(a->cap), size_of_slots(a->cap * 2));
  a->cap *= 2;
}

void rt_arr_push(Arr* a, Val v) {
  if (a->n == a->cap) double_capacity(a);
  a->items[a->n++] = v;
}

void rt_store_copy(Val* slot, const Val* v) {
  if (v->t == V_STR || v->t == V_ARR || v->t == V_DICT) {
    *slot = rt_val_dup(*v);
  } else {
    // Other kinds copy only tag and payload, so an object or function stays shared with the
    // source.
    slot->t = v->t;
    slot->i = v->i;
  }
}

// The count rises last, because `v` may be this very array.
void rt_arr_push_copy(Arr* a, const Val* v) {
  // Growing can move the items, so it must come before the slot's address is taken.
  if (a->n == a->cap) double_capacity(a);
  rt_store_copy(a->items + a->n, v);
  a->n++;
}

Val rt_arr_of(int64_t n, ...) {
  Arr* a = rt_arr_new(n);
  va_list values;
  va_start(values, n);
  for (int64_t i = 0; i < n; i++) {
    const Val v = va_arg(values, Val);
    rt_arr_push_copy(a, &v);
  }
  va_end(values);
  return rt_container(V_ARR, a);
}

// A count of 0 or less gives an empty array: rt_arr_new falls back on the default capacity and the
// loop never runs.
Val rt_range(Val n) {
  const int64_t count = rt_as_int(n);
  Val range = rt_array_new(count);
  for (int64_t i = 0; i < count; i++) rt_arr_push(range.a, v_int(i));
  return range;
}

Val rt_arr_get(Val a, Val index) {
  if (!RT_IS_ARRAY(a)) rt_throw("TypeError", "下标访问需要数组");
  const int64_t i = RT_AS_INT(index);
  if (i < 0 || i >= a.a->n) rt_throw("IndexError", "list index out of range");
  return a.a->items[i];
}

Val rt_arr_set_any(Val c, Val index, Val v) {
  // A dict key need not be an int, so dicts leave before the index is read as one.
  if (c.t == V_DICT) return rt_dict_set(c, index, v);
  if (!RT_IS_ARRAY(c)) rt_abort("下标赋值需要数组");
  const int64_t i = RT_AS_INT(index);
  // This aborts where rt_arr_get raises, so a try can catch a bad index in a read but not here.
  if (i < 0 || i >= c.a->n) rt_abort("list index out of range");
  rt_store_copy(c.a->items + i, &v);
  return v;
}
