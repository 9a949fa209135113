// What the files of the runtime share among themselves.
//
// They are also compiled as one file, so a static name must be unique among them all, and must not
// begin as the names of generated code do: c_, l_, m_, fi_, mt_, ci_, clo, wrap_c_ or fob_c_.
#pragma once

#include <stdarg.h>
#include <stdbool.h>
#include <stdlib.h>

#include "runtime/c/c_runtime.h"
#include "runtime/c/os.h"

#define RT_COUNT(array) ((int)(sizeof(array) / sizeof(array)[0]))
#define RT_IS_DIGIT(c) ((c) >= '0' && (c) <= '9')
#define RT_IS_BLANK(c) ((c) == ' ' || (c) == '\t' || (c) == '\n' || (c) == '\r')
#define RT_IS_CONTINUATION(c) (((c)&0xC0) == 0x80)
#define RT_IS_INTEGER(v) ((v).t == V_INT || (v).t == V_BOOL)
#define RT_IS_ARRAY(v) ((v).t == V_ARR && (v).a)
#define RT_IS_DICT(v) ((v).t == V_DICT && (v).a)
#define RT_AS_INT(v) ((v).t == V_INT ? (v).i : rt_as_int(v))
#define RT_TWO_TO_THE_63 9223372036854775808.0

// Reading eight bytes from a text may go past its end, which is harmless as long as the read stays
// on the page where the text is. A sanitizer would report it all the same.
#ifdef __SANITIZE_ADDRESS__
#define RT_WORD_READABLE(p) false
#else
#define RT_WORD_READABLE(p) (((uintptr_t)(p)&4095) <= 4096 - sizeof(uint64_t))
#endif
#ifdef __TINYC__
#define RT_LOAD_WORD(word, p) ((word) = *(const uint64_t*)(const void*)(p))
#else
#define RT_LOAD_WORD(word, p) memcpy(&(word), (p), sizeof(uint64_t))
#endif
#define RT_LOW_BYTES 0x0101010101010101u
#define RT_HIGH_BITS 0x8080808080808080u

// Sets `word` to the bytes of a name shorter than a word, and zeros after them, and tells whether
// it could: not for a longer or empty name, or one that cannot be read a word at a time. A macro,
// because tcc would call a function.
#define RT_SHORT_NAME(name, word)                                              \
  ({                                                                           \
    bool rt_short_ = false;                                                    \
    if (RT_WORD_READABLE(name)) {                                              \
      RT_LOAD_WORD(word, name);                                                \
      const uint64_t rt_zeros_ = ((word)-RT_LOW_BYTES) & ~(word)&RT_HIGH_BITS; \
      (word) &= rt_zeros_ ^ (rt_zeros_ - 1);                                   \
      rt_short_ = rt_zeros_ && (word);                                         \
    }                                                                          \
    rt_short_;                                                                 \
  })

// Names are short and mostly differ at once, where a call of strcmp costs more than it saves. They
// are compared a word at a time, up to the word that holds the end of `a`.
static inline bool rt_same_name(const char* a, const char* b) {
  while (RT_WORD_READABLE(a) && RT_WORD_READABLE(b)) {
    uint64_t x, y;
    RT_LOAD_WORD(x, a);
    RT_LOAD_WORD(y, b);
    const uint64_t zeros = (x - RT_LOW_BYTES) & ~x & RT_HIGH_BITS;  // exact up to the first zero
    if (zeros) return ((x ^ y) & (zeros ^ (zeros - 1))) == 0;
    if (x != y) return false;
    a += sizeof x, b += sizeof x;
  }
  while (*a == *b && *a) a++, b++;
  return *a == *b;
}

// value.c
bool rt_parse_int(const char* text, int64_t* out);  // false when it had to take the nearest limit
double rt_parse_float(const char* text);
const char* rt_skip_decimal(const char* text);  // its sign, digits, fraction and exponent
Val rt_container(int tag, Arr* storage);

// thread_state.c. Neither lock is re-entrant; whoever needs both takes g_rt_lock_mem first.
extern volatile int32_t g_rt_lock_mem;   // the registries and the intern table
extern volatile int32_t g_rt_lock_stat;  // the counters
void rt_spin_lock(volatile int32_t* lock);
void rt_spin_unlock(volatile int32_t* lock);
void rt_adopt_main_thread(void);

// For every function whose depth of recursion the program decides.
#define RT_CHECK_STACK() \
  (RT_STACK_POSITION() < RT_THREAD()->stack_limit ? rt_stack_exhausted() : (void)0)

// Follows a call into the program. As a tail call, runaway recursion would never reach the limit.
#define RT_KEEP_FRAME() __asm__ __volatile__("")

// Comes before the store that lets other threads see a record. An x86 processor keeps stores in
// order, so only the compiler needs telling.
#define RT_PUBLISH() __asm__ __volatile__("" : : : "memory")

// arena.c. Running out of memory aborts.
void* rt_arena_alloc(size_t size);
void rt_arena_free_all(void);
void* rt_alloc(size_t size);
void* rt_resize(void* block, size_t old_size, size_t new_size);
void rt_release(void* block, size_t size);

// A sanitizer cannot see into an arena, so under one every block is allocated by itself.
#ifdef __SANITIZE_ADDRESS__
enum { kMaxArenaBlock = 0 };
#else
enum { kMaxArenaBlock = 256 };
#endif

// string_storage.c. A string's text is preceded by what is known about it. A short one lies in the
// arena, and equal short texts may be shared.
enum { kMaxShortText = kMaxArenaBlock / 4 };

typedef struct TextHead {
  uint32_t size;            // in bytes
  volatile uint32_t chars;  // 0 until counted
  volatile uint32_t hash;   // 0 until computed
  volatile bool ascii;      // each byte is from 1 to 0x7F; false until known
  bool in_node;
} TextHead;

typedef struct TextCursor {
  uint32_t character, byte;
} TextCursor;

// A long string, which has a place in the registry and remembers where it was last indexed.
typedef struct StrNode {
  struct StrNode *prev, *next;
  TextCursor cursor;
  TextHead head;
} StrNode;

#define RT_HEAD(text) ((TextHead*)(text)-1)
#define RT_NODE(text) ((StrNode*)(text)-1)

extern int64_t g_rt_intern_n;
const char* rt_text_of(const Val* v);  // a text with a head, whatever the value is
Val rt_string_new(size_t size);        // the caller fills in the bytes
Val rt_string_of(const char* bytes, size_t size);
char* rt_text_joined(const char* a, const char* b);
void rt_string_free(char* text);
uint32_t rt_hash_bytes(const char* bytes, size_t size);

// The texts of the ASCII characters, each of one character but the first, which is empty.
typedef struct TinyText {
  TextHead head;
  char text[2];
} TinyText;

// Not named as a global, because code that follows the runtime may expand rt_text_of.
enum { kAsciiCount = 128 };
extern TinyText rt_tiny_texts[kAsciiCount];

#ifdef __TINYC__
// tcc would call the function. `v` is read more than once.
#define rt_text_of(v) ((v)->t == V_STR && (v)->s ? (v)->s : rt_tiny_texts[0].text)
#endif

// A literal in a loop is looked up on every turn, so each place in this table remembers the entry
// of a literal that it has found, by the literal's address. The text there may have changed since,
// so it is compared again, and threads that write a place at once at worst make the compare fail.
enum { kLiteralPlaces = 256 };

typedef struct LiteralPlace {
  const char* volatile literal;
  char* volatile entry;
} LiteralPlace;

extern LiteralPlace rt_literal_places[kLiteralPlaces];
char* rt_literal_text(const char* text);  // what v_str_lit gives

#define RT_LITERAL_PLACE(text) (rt_literal_places + ((uintptr_t)(text) / 2 & (kLiteralPlaces - 1)))

#if !defined(__TINYC__) && !defined(__cplusplus)
// Where the compiler inlines, a literal of at most one character that its place remembers, and
// one character of an ASCII text, take no call. Every other case is the function's. The entry of
// such a literal is the text that indexing hands out, so for a literal in the program's text this
// is two loads and two comparisons.
static inline Val rt_literal_inline(const char* text) {
  Val v;
  v.t = V_STR;
  if (text && (!text[0] || !text[1]) && (uint8_t)text[0] < kAsciiCount) {
    const LiteralPlace* place = RT_LITERAL_PLACE(text);
    v.s = rt_tiny_texts[(uint8_t)text[0]].text;
    if (place->literal == text && place->entry == v.s) return v;
  }
  v.s = rt_literal_text(text);
  return v;
}
#define v_str_lit(text) rt_literal_inline(text)

static inline Val rt_index_inline(Val c, Val index) {
  if (c.t == V_STR && index.t == V_INT && c.s) {
    const TextHead* head = RT_HEAD(c.s);
    if (head->ascii && (uint64_t)index.i < head->size) {
      c.s = rt_tiny_texts[(uint8_t)c.s[index.i]].text;
      return c;
    }
  }
  return (rt_index)(c, index);
}
#define rt_index(c, index) rt_index_inline(c, index)
#endif

// memory.c
extern int64_t g_rt_allocs, g_rt_frees, g_rt_bytes, g_rt_peak, g_rt_leak_live;
extern Arr* g_rt_arr_head;
extern StrNode* g_rt_str_head;
extern Obj* g_rt_obj_head;
extern Fn* g_rt_fn_head;
extern Module* g_rt_mod_head;
extern int64_t g_rt_arr_n, g_rt_str_n, g_rt_obj_n, g_rt_fn_n, g_rt_mod_n;
void rt_track_alloc(int64_t bytes);
void rt_track_free(int64_t bytes);
void rt_arr_register(Arr* a);
void rt_arr_unregister(Arr* a);
void rt_arm_shutdown(void);
void rt_report_leaks(void);

// A registry is a doubly linked list, newest first, through the records' own `prev` and `next`.
#define RT_REGISTER(head, count, record) \
  do {                                   \
    rt_spin_lock(&g_rt_lock_mem);        \
    (record)->prev = NULL;               \
    (record)->next = (head);             \
    if (head) (head)->prev = (record);   \
    (head) = (record);                   \
    (count)++;                           \
    rt_spin_unlock(&g_rt_lock_mem);      \
  } while (0)

#define RT_UNREGISTER(head, count, record)                                \
  do {                                                                    \
    rt_spin_lock(&g_rt_lock_mem);                                         \
    *((record)->prev ? &(record)->prev->next : &(head)) = (record)->next; \
    if ((record)->next) (record)->next->prev = (record)->prev;            \
    (count)--;                                                            \
    rt_spin_unlock(&g_rt_lock_mem);                                       \
  } while (0)

// errors.c
RT_NORETURN void rt_throwf(const char* kind, const char* format, ...);
RT_NORETURN void rt_abort_as(const char* kind, const char* message);
RT_NORETURN void rt_out_of_memory(void);
RT_NORETURN void rt_overflow(void);

// diagnostics.c
void rt_err_print(ThreadState* thread, const char* kind, const char* message);

// text_buffer.c. Of printf's conversions, only %s, %d, %x and floats are the same everywhere.
typedef struct TextBuf {
  char* buf;
  int64_t len, cap;
} TextBuf;

enum { kNumberTextSize = 32 };
void rt_sb_init(TextBuf* b);
void rt_sb_grow(TextBuf* b, int64_t more);
void rt_sb_put(TextBuf* b, const char* bytes, size_t size);
void rt_sb_putc(TextBuf* b, int c);
void rt_sb_puts(TextBuf* b, const char* text);
Val rt_sb_finish(TextBuf* b);  // the text up to its first zero byte; frees the buffer
void rt_format(char* out, size_t room, const char* format, ...);
void rt_vformat(char* out, size_t room, const char* format, va_list values);

// number_text.c. Each writes into kNumberTextSize bytes and returns where the text begins.
const char* rt_int_text(int64_t n, char* room);
const char* rt_float_text(double x, char* room);
const char* rt_float_text_17(double x, char* room);

// text.c and console.c
void rt_sb_put_value(TextBuf* b, Val v);
void rt_write(FILE* stream, const char* text);

// comparison.c
bool rt_number_less(Val a, Val b);  // reads any value as a number, and two ints exactly
bool rt_same_key(const Val* a, const Val* b);
const void* rt_key_identity(const Val* v);  // of an object, a function, an array or a dict

// utf8.c. All but the first two need a text with a head.
int64_t rt_utf8_len(const char* text);
int64_t rt_utf8_len_range(const char* start, const char* end);
const char* rt_utf8_char_at(const char* text, int64_t index, int* size);
int64_t rt_utf8_count(const char* text);
size_t rt_utf8_offset(const char* text, int64_t index);

// strings.c. The texts need heads.
Val rt_str_repeat(const char* text, int64_t count);
Val rt_str_replace(const char* text, const char* old_text, const char* new_text);

// arrays.c and dicts.c
Val rt_array_new(int64_t cap);
void rt_store_copy(Val* slot, const Val* v);
void rt_arr_push_copy(Arr* a, const Val* v);
Val* rt_dict_find(const Arr* d, const Val* key);  // the slot of its value, or null
Val* rt_dict_find_name(const Arr* d, const char* name);
void rt_dict_put(Arr* d, const Val* key, const Val* value);  // takes `value` over without a copy
void rt_dict_reindex(Arr* d);
void rt_dict_drop_index(Arr* d);
RT_NORETURN void rt_dict_lookup_failed(Val d);

// objects.c, modules.c and builtin_methods.c
enum { kNoClass = -1, kThreadClass = -2, kMutexClass = -3, kCondClass = -4, kAtomicClass = -5 };
const ClassInfo* rt_class_of(const Obj* o);  // null for an object of no class
Obj* rt_obj_new(int cls);
void* rt_obj_new_extended(int cls, size_t size);
Val rt_module_attribute(const Module* module, const char* name);
Val rt_module_call(const Module* module, const char* name, Val* args, int n);
Val rt_builtin_method(Val recv, const char* name, Val* args, int n);

// functions.c and random.c
void rt_forget_boxes(ThreadState* thread);
void rt_check_call(const Val* f, int n);
uint64_t rt_random_below(uint64_t bound);  // 0 stands for 2^64

// waiting.c
typedef struct WaitQueue {
  struct Waiter *first, *last;
} WaitQueue;

ThreadState* rt_sync_enter(void);
void rt_sync_leave(void);
bool rt_sync_wait(WaitQueue* queue, uint32_t ms);
bool rt_sync_wake_one(WaitQueue* queue);
void* rt_sync_object(Val v, int cls, const char* complaint);
uint32_t rt_milliseconds(double ms);

// threads.c and process.c
bool rt_threads_running(void);
void rt_join_all_threads(void);
const char* rt_path_base(const char* path);
RT_NORETURN void rt_exit_at_once(int code);
// As `exit`, but a thread that calls exit while this one waits for it still chooses the code.
RT_NORETURN void rt_end_program(int code);
