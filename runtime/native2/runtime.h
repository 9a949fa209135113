// The routines of the second native runtime, and what they ask of the code that calls them:
//
//  - Across a call that may allocate, a heap address is held in a global slot, on the stack or in
//    a preserved register. The C++ heap is not scanned.
//  - Such an address points at or into its block; one just past the end keeps nothing alive.
//  - The current source line is in rt2_state.line, or 0 is.
//
// Everything declared here follows the Windows calling convention. entries.cpp has the few routines
// that take or return values in other registers.
#pragma once

#include "runtime/native2/records.h"

namespace orvik::native2 {
extern "C" {

// What the program supplies: its statements, and the bounds of two areas of its image.
void rt2_top_level();
extern Value rt2_globals_begin[], rt2_globals_end[];
extern char rt2_literals_begin[], rt2_literals_end[];

extern Rt2State rt2_state;

// Starts the heap, runs the top level and exits with 0.
[[noreturn]] void rt2_start();
// Writes the current line and `message` to the error stream and exits with 1.
[[noreturn]] void rt2_fatal(const char* message);

int __rt_write(const char* bytes, size_t count);
size_t __rt_strlen(const char* text);

// The heap.
void rt2_heap_init(const void* stack_base);
char* rt2_heap_grow();
// The payload is not cleared. A string also gets room for its terminator, and an empty slot.
void* rt2_alloc(size_t bytes, Kind kind);
// The block, free or in use, that contains `address`; null for any other word.
Rt2Header* rt2_find_block(Value address);
void rt2_mark_push(Rt2Header* block);
void rt2_collect();

// Strings, which are counted, indexed and cut by code point.
inline constexpr size_t kCharacterTextBytes = 5;
const char* rt2_str_new(const char* text);
const char* rt2_str_concat(const char* left, const char* right);
int64_t rt2_str_len(const char* text);
int64_t rt2_str_eq(const char* left, const char* right);
int64_t rt2_str_cmp(const char* left, const char* right);
int64_t rt2_ord(const char* text);
char* rt2_chr(int64_t code_point, char* buffer);
// A negative index counts from the end.
const char* rt2_str_index(const char* text, int64_t index);
// Both bounds are clamped to the string, which must be a heap string or a literal.
const char* rt2_strcut(const char* text, int64_t start, int64_t end);

// Numbers. Those that write a text terminate it and return its length.
inline constexpr size_t kNumberTextBytes = 32;
int64_t rt2_div(int64_t dividend, int64_t divisor);
size_t __rt_int_to_str(int64_t number, char* buffer);
int64_t rt2_str_to_int(const char* text);
uint64_t rt2_parse_double(const char* text);
size_t rt2_double_to_text(uint64_t bits, char* buffer);

// Lists. The caller of rt2_list_new fills the items with rt2_list_set, which checks no bounds.
Rt2List* rt2_list_new(int64_t count);
Value rt2_list_get(const Rt2List* list, int64_t index);
void rt2_list_set(Rt2List* list, int64_t index, Value value);
void rt2_list_store(Rt2List* list, int64_t index, Value value);
void rt2_list_append(Rt2List* list, Value value);
int64_t rt2_list_len(const Rt2List* list);
Rt2List* rt2_range(int64_t start, int64_t stop, int64_t step);
Rt2ListIterator* rt2_list_iter(Value list);

// Dicts. Strings are the same key when their bytes are, other values when they are identical.
Rt2Dict* rt2_dict_new(int64_t expected_keys);
uint64_t rt2_hash(Value key);
int64_t rt2_key_eq(Value left, Value right);
Value rt2_dict_get(const Rt2Dict* dict, Value key);
int64_t rt2_dict_has(const Rt2Dict* dict, Value key);
void rt2_dict_store(Rt2Dict* dict, Value key, Value value);
void rt2_dict_rehash(Rt2Dict* dict);
int64_t rt2_dict_len(const void* dict_or_list);

}  // extern "C"
}  // namespace orvik::native2
