// Dicts. The keys and values lie in their slots in the order of insertion, and a small dict is
// simply scanned. A larger one also has an index: an open-addressed table from hash to entry.
// Only storing changes the index, so any number of threads may read a dict at once.
#include "runtime/c/internal.h"

enum { kMaxScannedSlots = 16, kFirstIndexCells = 32, kMaxIndexCells = 1 << 27 };

typedef struct IndexCell {
  uint32_t hash;
  uint32_t value_slot;  // 0, which is the slot of a key, marks a free cell
} IndexCell;

// From 2^53 on, up to 1024 ints equal one float. Hashing them all as that float would crowd the
// index, so it is done only in a dict that has such floats among its keys.
enum { kLargeInt = 1, kLargeFloat = 2 };
#define TWO_TO_THE_53 ((int64_t)1 << 53)

typedef struct DictIndex {
  uint32_t mask;        // one less than the number of cells, at most half of which are taken
  uint32_t large_keys;  // kLargeInt and kLargeFloat, if there is such a key
  IndexCell cells[];
} DictIndex;

static uint32_t mix_bits(uint64_t bits) {
  bits ^= bits >> 32;
  bits *= 0x9E3779B97F4A7C15u;
  return (uint32_t)(bits >> 32);
}

static uint32_t large_kind(const Val* key) {
  if (key->t == V_INT) return key->i >= TWO_TO_THE_53 || key->i <= -TWO_TO_THE_53 ? kLargeInt : 0;
  if (key->t != V_FLOAT) return 0;
  return key->f >= TWO_TO_THE_53 || key->f <= -TWO_TO_THE_53 ? kLargeFloat : 0;
}

// Equal keys hash alike, so a number goes by its value as a float.
static uint32_t hash_key(const DictIndex* index, const Val* key) {
  if (key->t == V_STR) {
    const char* text = rt_text_of(key);
    TextHead* head = RT_HEAD(text);
    return head->hash ? head->hash : (head->hash = rt_hash_bytes(text, head->size));
  }
  if (key->t == V_NULL) return 0;
  if (!rt_is_num(key->t)) return mix_bits((uintptr_t)rt_key_identity(key));
  if (index->large_keys == kLargeInt && large_kind(key)) return mix_bits(key->i);
  Val number;
  number.f = key->t == V_FLOAT ? key->f : (double)key->i;
  return number.f == 0.0 ? 0 : mix_bits(number.i);
}

static size_t size_of_index(uint32_t cells) {
  return sizeof(DictIndex) + cells * sizeof(IndexCell);
}

void rt_dict_drop_index(Arr* d) {
  if (d->index) rt_release(d->index, size_of_index(d->index->mask + 1));
  d->index = NULL;
}

// NaN and modules equal nothing, not even themselves, so no lookup could end at their cells.
static void index_entry(Arr* d, int64_t key_slot) {
  const Val* key = d->items + key_slot;
  if (!rt_same_key(key, key)) return;
  DictIndex* index = d->index;
  const uint32_t hash = hash_key(index, key);
  uint32_t at = hash & index->mask;
  while (index->cells[at].value_slot) at = (at + 1) & index->mask;
  index->cells[at].hash = hash;
  index->cells[at].value_slot = (uint32_t)key_slot + 1;
}

void rt_dict_reindex(Arr* d) {
  if (d->n <= kMaxScannedSlots) return;
  if (d->n > kMaxIndexCells) rt_out_of_memory();
  uint32_t cells = kFirstIndexCells;
  while (cells < d->n) cells *= 2;
  rt_dict_drop_index(d);
  d->index = memset(rt_alloc(size_of_index(cells)), 0, size_of_index(cells));
  d->index->mask = cells - 1;
  for (int64_t k = 0; k + 1 < d->n; k += 2) d->index->large_keys |= large_kind(d->items + k);
  for (int64_t k = 0; k + 1 < d->n; k += 2) index_entry(d, k);
}

// The next entry with this hash, as the slot of its value. `*at` starts as the hash.
static Val* next_candidate(const Arr* d, uint32_t hash, uint32_t* at) {
  for (;;) {
    const IndexCell* cell = d->index->cells + ((*at)++ & d->index->mask);
    if (!cell->value_slot) return NULL;
    if (cell->hash == hash) return d->items + cell->value_slot;
  }
}

RT_NOINLINE static Val* scan_for_key(const Arr* d, const Val* key) {
  for (int64_t k = 0; k + 1 < d->n; k += 2) {
    if (rt_same_key(d->items + k, key)) return d->items + k + 1;
  }
  return NULL;
}

// The probe is spelt out, as tcc would make calls of its steps. A key with the tag and the payload
// of the one sought is that key: NaN and modules, which are not even equal to themselves, have no
// cells.
Val* rt_dict_find(const Arr* d, const Val* key) {
  const DictIndex* index = d->index;
  if (!index || (index->large_keys == kLargeInt && large_kind(key) == kLargeFloat)) {
    return scan_for_key(d, key);
  }
  const TextHead* head = key->t == V_STR && key->s ? RT_HEAD(key->s) : NULL;
  const uint32_t hash = head && head->hash ? head->hash : hash_key(index, key);
  for (uint32_t at = hash;; at++) {
    const IndexCell* cell = index->cells + (at & index->mask);
    if (!cell->value_slot) return NULL;
    Val* stored = d->items + cell->value_slot - 1;
    if (cell->hash == hash &&
        ((stored->t == key->t && stored->i == key->i) || rt_same_key(stored, key))) {
      return stored + 1;
    }
  }
}

static bool key_is_named(const Val* key, const char* name) {
  return key->t == V_STR && rt_same_name(rt_text_of(key), name);
}

// As rt_dict_find, without making a string that would stay for good.
Val* rt_dict_find_name(const Arr* d, const char* name) {
  if (!d->index) {
    for (int64_t k = 0; k + 1 < d->n; k += 2) {
      if (key_is_named(d->items + k, name)) return d->items + k + 1;
    }
    return NULL;
  }
  const uint32_t hash = rt_hash_bytes(name, strlen(name));
  uint32_t at = hash;
  Val* value = next_candidate(d, hash, &at);
  while (value && !key_is_named(value - 1, name)) value = next_candidate(d, hash, &at);
  return value;
}

// Takes both over without a copy.
static void append_entry(Arr* d, Val key, Val value) {
  rt_arr_push(d, key);
  rt_arr_push(d, value);
  const DictIndex* index = d->index;
  if (index && d->n <= (int64_t)index->mask + 1 && !(large_kind(&key) & ~index->large_keys)) {
    index_entry(d, d->n - 2);
  } else {
    rt_dict_reindex(d);
  }
}

void rt_dict_put(Arr* d, const Val* key, const Val* value) {
  Val* slot = rt_dict_find(d, key);
  if (slot) {
    *slot = *value;
  } else {
    append_entry(d, rt_val_dup(*key), *value);
  }
}

Val rt_dict_new(void) { return rt_container(V_DICT, rt_arr_new(0)); }

Val rt_dict_set(Val d, Val key, Val v) {
  if (!RT_IS_DICT(d)) rt_throw("TypeError", "字典赋值需要字典对象");
  Val copy;
  rt_store_copy(&copy, &v);
  rt_dict_put(d.a, &key, &copy);
  return v;
}

Val rt_dict_of(int64_t n, ...) {
  const Val d = rt_dict_new();
  va_list values;
  va_start(values, n);
  for (int64_t i = 0; i < n; i++) {
    const Val key = va_arg(values, Val);
    const Val value = va_arg(values, Val);
    rt_dict_set(d, key, value);
  }
  va_end(values);
  return d;
}

void rt_dict_lookup_failed(Val d) {
  if (!RT_IS_DICT(d)) rt_throw("TypeError", "下标访问需要字典");
  rt_throw("KeyError", "字典键不存在");
}

Val rt_dict_get(Val d, Val key) {
  const Val* value = RT_IS_DICT(d) ? rt_dict_find(d.a, &key) : NULL;
  if (!value) rt_dict_lookup_failed(d);
  return *value;
}

Val rt_dict_get_or(Val d, Val key, Val dflt) {
  if (!RT_IS_DICT(d)) rt_throw("TypeError", "get 需要字典");
  const Val* value = rt_dict_find(d.a, &key);
  return *(value ? value : &dflt);
}

Val rt_dict_len(Val d) { return v_int(RT_IS_DICT(d) ? d.a->n / 2 : 0); }

static Val copy_every_other_slot(Val d, int first) {
  const int64_t count = rt_dict_len(d).i;
  Val copies = rt_array_new(count);
  for (int64_t i = 0; i < count; i++) rt_arr_push_copy(copies.a, d.a->items + 2 * i + first);
  return copies;
}

Val rt_dict_keys(Val d) { return copy_every_other_slot(d, 0); }
Val rt_dict_values(Val d) { return copy_every_other_slot(d, 1); }
