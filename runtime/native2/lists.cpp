// Lists. A record stays where it is for life, and its array of items is replaced when it is full.
#include "runtime/native2/errors.h"
#include "runtime/native2/heap.h"

namespace orvik::native2 {
namespace {

constexpr int64_t kFirstGrownCapacity = 4;

void check_index(const Rt2List* list, int64_t index) {
  if (index < 0 || index >= list->count) rt2_fatal(kListIndexOutOfRange);
}

void grow(Rt2List* list) {
  const int64_t doubled = list->capacity * 2;
  const int64_t capacity = doubled < kFirstGrownCapacity ? kFirstGrownCapacity : doubled;
  Value* items = allocate_array<Value>(capacity);
  for (int64_t i = 0; i < list->count; ++i) items[i] = list->items[i];
  list->capacity = capacity;
  list->items = items;
}

}  // namespace

Rt2List* rt2_list_new(int64_t count) {
  return allocate_record(Kind::kList, Rt2List{count, count, allocate_array<Value>(count)});
}

Value rt2_list_get(const Rt2List* list, int64_t index) {
  check_index(list, index);
  return list->items[index];
}

void rt2_list_set(Rt2List* list, int64_t index, Value value) { list->items[index] = value; }

void rt2_list_store(Rt2List* list, int64_t index, Value value) {
  check_index(list, index);
  list->items[index] = value;
}

void rt2_list_append(Rt2List* list, Value value) {
  if (list->count >= list->capacity) grow(list);
  list->items[list->count++] = value;
}

int64_t rt2_list_len(const Rt2List* list) { return list->count; }

Rt2List* rt2_range(int64_t start, int64_t stop, int64_t step) {
  if (step == 0) rt2_fatal(kZeroRangeStep);
  Rt2List* list = rt2_list_new(0);
  for (int64_t number = start; step > 0 ? number < stop : number > stop;) {
    rt2_list_append(list, number);
    if (__builtin_add_overflow(number, step, &number)) break;
  }
  return list;
}

Rt2ListIterator* rt2_list_iter(Value list) {
  return allocate_record(Kind::kRaw, Rt2ListIterator{list, 0});
}

}  // namespace orvik::native2
