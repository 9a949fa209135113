// Lists and dicts. A dict is searched from its first entry: those of the early programs are
// objects and closures with a handful of keys.
#include <stdarg.h>
#include <string.h>

#include "runtime/early/early_runtime.h"

enum { kFirstCapacity = 8 };

static void reserve_items(OldList* list, int64_t capacity) {
  list->cap = capacity;
  list->items = early_rt_resize(list->items, capacity, sizeof(OldVal));
}

static void reserve_entries(OldDict* dict, int64_t capacity) {
  dict->cap = capacity;
  dict->keys = early_rt_resize(dict->keys, capacity, sizeof(char*));
  dict->vals = early_rt_resize(dict->vals, capacity, sizeof(OldVal));
}

OldVal early_rt_list_new(void) {
  OldList* list = early_rt_resize(NULL, 1, sizeof(OldList));
  memset(list, 0, sizeof(OldList));
  reserve_items(list, kFirstCapacity);
  return (OldVal){.tag = kOldList, .p = list};
}

OldVal early_rt_dict_new(void) {
  OldDict* dict = early_rt_resize(NULL, 1, sizeof(OldDict));
  memset(dict, 0, sizeof(OldDict));
  reserve_entries(dict, kFirstCapacity);
  return (OldVal){.tag = kOldDict, .p = dict};
}

OldVal early_rt_arr_of(int count, ...) {
  const OldVal list = early_rt_list_new();
  va_list items;
  va_start(items, count);
  for (int i = 0; i < count; i++) early_rt_arrappend(list, va_arg(items, OldVal));
  va_end(items);
  return list;
}

OldVal early_rt_dict_of(int count, ...) {
  const OldVal dict = early_rt_dict_new();
  va_list pairs;
  va_start(pairs, count);
  for (int i = 0; i < count; i++) {
    const OldVal key = va_arg(pairs, OldVal);
    early_rt_arr_set(dict, key, va_arg(pairs, OldVal));
  }
  va_end(pairs);
  return dict;
}

OldVal early_rt_arrappend(OldVal list, OldVal item) {
  if (list.tag != kOldList) return list;
  OldList* storage = list.p;
  if (storage->len == storage->cap) reserve_items(storage, 2 * storage->cap);
  storage->items[storage->len++] = item;
  return list;
}

int64_t early_rt_dict_find(const OldDict* dict, const char* key) {
  for (int64_t i = 0; i < dict->len; i++) {
    if (strcmp(dict->keys[i], key) == 0) return i;
  }
  return -1;
}

static void set_entry(OldDict* dict, const char* key, OldVal value) {
  int64_t position = early_rt_dict_find(dict, key);
  if (position < 0) {
    if (dict->len == dict->cap) reserve_entries(dict, 2 * dict->cap);
    position = dict->len++;
    dict->keys[position] = early_rt_copy_text(key);
  }
  dict->vals[position] = value;
}

// The position that an index names, counting from the end when it is negative; -1 for none.
static int64_t position_of(OldVal index, int64_t length) {
  int64_t position = early_rt_as_int(index);
  if (position < 0) position += length;
  return position >= 0 && position < length ? position : -1;
}

OldVal early_rt_arr_set(OldVal container, OldVal key, OldVal value) {
  if (container.tag == kOldDict) set_entry(container.p, early_rt_cstr_of(key), value);
  if (container.tag == kOldList) {
    OldList* list = container.p;
    const int64_t position = position_of(key, list->len);
    if (position >= 0) list->items[position] = value;
  }
  return container;
}

static OldVal item_at(const OldList* list, OldVal index) {
  const int64_t position = position_of(index, list->len);
  return position < 0 ? early_v_null() : list->items[position];
}

static OldVal byte_at(const char* text, OldVal index) {
  const int64_t position = position_of(index, (int64_t)strlen(text));
  return position < 0 ? early_v_null() : early_v_str_of_bytes(text + position, 1);
}

OldVal early_rt_index(OldVal container, OldVal key) {
  switch (container.tag) {
    case kOldList: return item_at(container.p, key);
    case kOldDict: return early_rt_getfield(container, early_rt_cstr_of(key));
    case kOldStr: return byte_at(early_rt_cstr_of(container), key);
    default: return early_v_null();
  }
}

// A container's integer view is its length.
static int has_position(OldVal container, int64_t position) {
  return position >= 0 && position < early_rt_as_int(container);
}

OldVal early_rt_has(OldVal container, OldVal key) {
  switch (container.tag) {
    case kOldList: return early_v_bool(has_position(container, early_rt_as_int(key)));
    case kOldDict: return early_v_bool(early_rt_dict_find(container.p, early_rt_cstr_of(key)) >= 0);
    default: return early_v_bool(0);
  }
}

OldVal early_rt_len(OldVal value) {
  switch (value.tag) {
    case kOldStr: return early_v_int(early_rt_utf8_len(early_rt_cstr_of(value)));
    case kOldList:
    case kOldDict: return early_rt_to_int(value);
    default: return early_v_int(0);
  }
}

OldVal early_rt_dict_keys(OldVal dict) {
  if (dict.tag != kOldDict) return dict;
  const OldDict* storage = dict.p;
  const OldVal keys = early_rt_list_new();
  for (int64_t i = 0; i < storage->len; i++)
    early_rt_arrappend(keys, early_v_str(storage->keys[i]));
  return keys;
}

OldVal early_rt_keys(OldVal dict) { return early_rt_dict_keys(dict); }

OldVal early_rt_iter_at(OldVal container, OldVal position) {
  const int64_t i = early_rt_as_int(position);
  if (!has_position(container, i)) return early_v_null();
  switch (container.tag) {
    case kOldList: return ((const OldList*)container.p)->items[i];
    case kOldDict: return early_v_str(((const OldDict*)container.p)->keys[i]);
    default: return early_v_null();
  }
}

OldVal early_rt_getfield(OldVal object, const char* name) {
  if (object.tag != kOldDict) return early_v_null();
  const OldDict* dict = object.p;
  const int64_t position = early_rt_dict_find(dict, name);
  return position < 0 ? early_v_null() : dict->vals[position];
}

OldVal early_rt_getattr(OldVal object, const char* name) { return early_rt_getfield(object, name); }

OldVal early_rt_objset(OldVal object, const char* name, OldVal value) {
  return early_rt_arr_set(object, early_v_str(name), value);
}
