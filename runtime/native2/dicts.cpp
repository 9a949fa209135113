// Dicts: open addressing with linear probing, at most half full.
#include "runtime/native2/errors.h"
#include "runtime/native2/heap.h"

namespace orvik::native2 {
namespace {

// Maps keys to values in an array of slots whose capacity is a power of two. Lookups, stores and
// rehashing all go through probe_dict, which starts at the slot the hash picks and walks on until
// it meets the key or an empty slot. Strings, on the heap or among the literals, are hashed and
// compared by their text, and other keys by their address or bits. rt2_hash and rt2_key_eq must
// keep agreeing on this, or equal keys would start at different slots.
constexpr int64_t kSmallestCapacity = 8;
constexpr int64_t kImpossibleCapacity = int64_t{1} << 62;

uint64_t fnv1a(const char* text) {
  uint64_t hash = 0xCBF29CE484222325;
  for (; *text; ++text) hash = (hash ^ static_cast<uint8_t>(*text)) * 0x100000001B3;
  return hash;
}

uint64_t split_mix(uint64_t word) {
  word = (word ^ word >> 30) * 0xBF58476D1CE4E5B9;
  word = (word ^ word >> 27) * 0x94D049BB133111EB;
  return word ^ word >> 31;
}

// The block whose payload `key` is. A word that points anywhere else in a block is an integer.
Rt2Header* block_of(Value key) {
  Rt2Header* block = rt2_find_block(key);
  // Free blocks are refused, so their leftover kind is not taken for that of a live key.
  return block && !block->is_free() && to_value(block->payload()) == key ? block : nullptr;
}

bool is_literal(Value key) {
  return key >= to_value(rt2_literals_begin) && key < to_value(rt2_literals_end);
}

bool is_string(Value key) {
  const Rt2Header* block = block_of(key);
  return block ? block->kind() == Kind::kString : is_literal(key);
}

Rt2DictSlot* allocate_slots(int64_t capacity) {
  Rt2DictSlot* slots = allocate_array<Rt2DictSlot>(capacity);
  for (int64_t i = 0; i < capacity; ++i) slots[i] = {};
  return slots;
}

}  // namespace

// The body of rt2_dict_probe: the slot that holds `key`, or else the one where it belongs.
extern "C" Rt2DictSlot* probe_dict(const Rt2Dict* dict, Value key, bool& found) {
  const uint64_t hash = rt2_hash(key);
  Rt2DictSlot* slot = nullptr;
  Rt2DictSlot* first_deleted = nullptr;
  found = false;
  for (int64_t step = 0; step < dict->capacity; ++step) {
    // The mask wraps the walk only because the capacity is a power of two: with capacity 8, a hash
    // of 14 visits slots 6, 7, 0, 1 and so on.
    slot = &dict->slots[(hash + step) & (dict->capacity - 1)];
    if (slot->state == SlotState::kEmpty) break;
    if (slot->state == SlotState::kDeleted) {
      // Remembered but not returned yet, because the key may lie further on, and storing it here
      // would then enter it twice.
      if (!first_deleted) first_deleted = slot;
    } else if (rt2_key_eq(key, slot->key)) {
      found = true;
      return slot;
    }
  }
  return first_deleted ? first_deleted : slot;
}

Rt2Dict* rt2_dict_new(int64_t expected_keys) {
  // Doubling from 8 keeps the capacity a power of two: 100 expected keys give 128. The loop ends
  // at 2^62, since one more doubling would overflow.
  int64_t capacity = kSmallestCapacity;
  while (capacity < expected_keys && capacity < kImpossibleCapacity) capacity *= 2;
  return allocate_record(Kind::kDict, Rt2Dict{0, capacity, allocate_slots(capacity)});
}

uint64_t rt2_hash(Value key) {
  const Rt2Header* block = block_of(key);
  // A list or dict is a key by identity. Its address can serve as the hash because the collector
  // does not move blocks.
  if (block && block->kind() != Kind::kString) return split_mix(to_value(block));
  return block || is_literal(key) ? fnv1a(from_value<char>(key)) : split_mix(key);
}

int64_t rt2_key_eq(Value left, Value right) {
  // The text is compared so that a literal and a heap string with the same characters are one key.
  return left == right || (is_string(left) && is_string(right) &&
                           rt2_str_eq(from_value<char>(left), from_value<char>(right)));
}

Value rt2_dict_get(const Rt2Dict* dict, Value key) {
  bool found;
  const Rt2DictSlot* slot = probe_dict(dict, key, found);
  // When the key is missing, the slot returned is merely where it would go and holds no value for
  // it.
  if (!found) rt2_fatal(kMissingKey);
  return slot->value;
}

int64_t rt2_dict_has(const Rt2Dict* dict, Value key) {
  bool found;
  probe_dict(dict, key, found);
  return found;
}

void rt2_dict_store(Rt2Dict* dict, Value key, Value value) {
  // Growth comes before the probe, because it replaces the slots and would leave a slot pointer
  // stale. At capacity 8 with 4 keys stored, the next store first doubles to 16.
  if (dict->count * 2 >= dict->capacity) rt2_dict_rehash(dict);
  bool found;
  Rt2DictSlot* slot = probe_dict(dict, key, found);
  if (found) {
    slot->value = value;
  } else {
    *slot = {key, value, SlotState::kUsed};
    ++dict->count;
  }
}

void rt2_dict_rehash(Rt2Dict* dict) {
  // The old slots hang from the dict until the one allocation here is over.
  Rt2DictSlot* slots = allocate_slots(dict->capacity * 2);
  // Keeps the old array within reach once the dict points to the new one.
  const Rt2Dict old = *dict;
  *dict = {old.count, old.capacity * 2, slots};
  for (int64_t i = 0; i < old.capacity; ++i) {
    // Deleted slots are left behind here, so a rehash also shortens the walks they had lengthened.
    if (old.slots[i].state != SlotState::kUsed) continue;
    bool found;
    *probe_dict(dict, old.slots[i].key, found) = old.slots[i];
  }
}

int64_t rt2_dict_len(const void* dict_or_list) {
  // The length is read without knowing which of the two types it is given, so count must stay
  // first in both.
  static_assert(offsetof(Rt2Dict, count) == 0 && offsetof(Rt2List, count) == 0);
  return *static_cast<const int64_t*>(dict_or_list);
}

}  // namespace orvik::native2
