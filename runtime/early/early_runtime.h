// The early runtime: what the programs of Orvik's first C back end run on. It shares no code with
// the runtime that orvikc uses, and needs nothing but the C library.
//
// A value is a fixed record that is copied whole. Texts never change and are shared freely; lists
// and dicts are shared too, so a change shows through every copy. Nothing is ever reclaimed.
// Objects, bound methods, closures and exceptions are all dicts with reserved keys.
//
// The rules are loose on purpose: an operand of the wrong kind takes part through its integer,
// float or text view, a bad index reads as null, and integers wrap. There is one thread.
#pragma once

#include <setjmp.h>
#include <stddef.h>
#include <stdint.h>

// The data model.

typedef enum { kOldNull, kOldInt, kOldFloat, kOldStr, kOldBool, kOldList, kOldDict, kOldFn } OldTag;

// The fields that a tag does not use are zero, so zeroed storage holds null.
typedef struct {
  int32_t tag;
  int64_t i;  // An int, a bool, or a function's slot in g_fn_table.
  double f;
  char* s;
  void* p;  // An OldList or an OldDict.
} OldVal;

typedef struct {
  int64_t len;
  int64_t cap;
  OldVal* items;
} OldList;

// The entries are in insertion order, and a key is the text of the value that named it.
typedef struct {
  int64_t len;
  int64_t cap;
  char** keys;
  OldVal* vals;
} OldDict;

// Every function of a program takes this many arguments, padded with nulls. A program may ask for
// three in place of four before it includes the runtime.
#ifndef EARLY_MAX_ARGS
#define EARLY_MAX_ARGS 4
#endif

#if EARLY_MAX_ARGS == 4
#define EARLY_PARAMETERS OldVal a1, OldVal a2, OldVal a3, OldVal a4
#define EARLY_FIRST_ARGUMENTS(a1, a2, a3, a4, ...) a1, a2, a3, a4
#elif EARLY_MAX_ARGS == 3
#define EARLY_PARAMETERS OldVal a1, OldVal a2, OldVal a3
#define EARLY_FIRST_ARGUMENTS(a1, a2, a3, ...) a1, a2, a3
#else
#error "EARLY_MAX_ARGS must be 3 or 4"
#endif

// The given arguments, followed by nulls up to EARLY_MAX_ARGS.
#define EARLY_PADDED(...) \
  EARLY_FIRST_ARGUMENTS(__VA_ARGS__, early_v_null(), early_v_null(), early_v_null(), unused)

// The parameters that EARLY_PARAMETERS declares, to pass them on.
#define EARLY_ARGUMENTS EARLY_FIRST_ARGUMENTS(a1, a2, a3, a4, unused)

// A closure gets its captured variables in `env`, and a method its receiver in `self`.
typedef OldVal (*OldFunction)(OldVal env, OldVal self, EARLY_PARAMETERS);

// memory.c: allocation that succeeds or ends the program.

// Ends a program that has run into a limit of the runtime, with a line on the error stream.
__attribute__((noreturn)) void early_rt_stop(const char* reason);
// Makes room for `count` elements in `block`, which may be null.
void* early_rt_resize(void* block, int64_t count, size_t element_size);
char* early_rt_copy_bytes(const char* bytes, size_t count);
char* early_rt_copy_text(const char* text);
// Returns `a` followed by `b`, and frees `a`.
char* early_rt_str_append(char* a, const char* b);

// values.c: constructors, and the views that let any value stand for a truth or a number.

OldVal early_v_null(void);
OldVal early_v_int(int64_t number);
OldVal early_v_float(double number);
OldVal early_v_bool(int flag);
OldVal early_v_str(const char* text);
OldVal early_v_str_of_bytes(const char* bytes, size_t count);
// A str that takes over a heap text in place of copying it.
OldVal early_v_str_owning(char* text);
int early_rt_truth(OldVal value);
// A float or a text beyond the 64-bit range gives the nearest int, and NaN gives 0.
int64_t early_rt_as_int(OldVal value);
// A text is never parsed: it counts as 0.0.
double early_rt_as_float(OldVal value);

// utf8.c: every byte but a continuation byte starts a character. Nothing is validated.

int64_t early_rt_utf8_len(const char* text);
// Where character `index` starts, or the byte length when the text has no such character.
int64_t early_rt_utf8_offset(const char* text, int64_t index);
// How many characters start within the first `count` bytes.
int64_t early_rt_utf8_byte_to_char(const char* text, int64_t count);
OldVal early_rt_ord(OldVal value);

// text_forms.c: what a value looks like in print.

// A borrowed text. That of a number lasts only until the next number is converted.
const char* early_rt_cstr_of(OldVal value);
// A heap text for the caller to free. A container met again inside itself is "[...]" or "{...}".
char* early_rt_repr(OldVal value, int quote);
OldVal early_rt_tostr(OldVal value);

// operators.c

OldVal early_rt_add(OldVal a, OldVal b);
OldVal early_rt_sub(OldVal a, OldVal b);
OldVal early_rt_mul(OldVal a, OldVal b);
OldVal early_rt_div(OldVal a, OldVal b);
// These two answer a zero divisor with a line on the error stream and null.
OldVal early_rt_idiv(OldVal a, OldVal b);
OldVal early_rt_mod(OldVal a, OldVal b);
OldVal early_rt_pow(OldVal a, OldVal b);
OldVal early_rt_neg(OldVal a);
OldVal early_rt_not(OldVal a);
OldVal early_rt_eq(OldVal a, OldVal b);
OldVal early_rt_ne(OldVal a, OldVal b);
OldVal early_rt_lt(OldVal a, OldVal b);
OldVal early_rt_gt(OldVal a, OldVal b);
OldVal early_rt_le(OldVal a, OldVal b);
OldVal early_rt_ge(OldVal a, OldVal b);

// containers.c: lists, dicts, and the fields of objects. A write returns its container.

OldVal early_rt_list_new(void);
OldVal early_rt_dict_new(void);
// The literals: `count` values, and `count` pairs of a key and a value.
OldVal early_rt_arr_of(int count, ...);
OldVal early_rt_dict_of(int count, ...);
OldVal early_rt_arrappend(OldVal list, OldVal item);
// The position of the key, or -1.
int64_t early_rt_dict_find(const OldDict* dict, const char* key);
OldVal early_rt_arr_set(OldVal container, OldVal key, OldVal value);
// A text is indexed by bytes, although its length and its slices count characters.
OldVal early_rt_index(OldVal container, OldVal key);
OldVal early_rt_has(OldVal container, OldVal key);
OldVal early_rt_len(OldVal value);
OldVal early_rt_dict_keys(OldVal dict);
OldVal early_rt_keys(OldVal dict);
// What a for-in loop sees at a position: the item of a list, or the key of a dict.
OldVal early_rt_iter_at(OldVal container, OldVal position);
OldVal early_rt_getfield(OldVal object, const char* name);
OldVal early_rt_getattr(OldVal object, const char* name);
OldVal early_rt_objset(OldVal object, const char* name, OldVal value);

// slices.c

// A null start, stop or step is one that the program left out.
OldVal early_rt_slice(OldVal value, OldVal start, OldVal stop, OldVal step);

// functions.c: a bound method is {"@f": fn, "@self": receiver}, and a closure is
// {"@f": fn, "@e": captured variables}. A bare fn cannot be called.

enum { kEarlyMaxFunctions = 1024 };
extern OldFunction g_fn_table[kEarlyMaxFunctions];
extern int64_t g_fn_count;

// Each fn value takes a slot of the table for good.
OldVal early_v_fn(OldFunction function);
OldVal early_rt_bind(OldVal object, const char* name, OldFunction function);
// Binds an inherited method: an entry that the object already has stays.
OldVal early_rt_bind_default(OldVal object, const char* name, OldFunction function);
// A closure over `count` pairs of a name and a value.
OldVal early_rt_fn_new(OldFunction function, int count, ...);
OldVal early_rt_call(OldVal callable, EARLY_PARAMETERS);
OldVal early_rt_call0(OldVal callable);
OldVal early_rt_call1(OldVal callable, OldVal a1);
OldVal early_rt_call2(OldVal callable, OldVal a1, OldVal a2);

// exceptions.c: an exception is {"@t": kind, "msg": message}. A try statement calls
// early_rt_try_enter, then setjmp on g_try_bufs[g_try_depth - 1], and then early_rt_try_leave
// whichever way its body ends. Its handler finds the value in g_thrown.

enum { kEarlyMaxTryDepth = 64 };
extern jmp_buf g_try_bufs[kEarlyMaxTryDepth];
extern int64_t g_try_depth;
extern OldVal g_thrown;

void early_rt_try_enter(void);
void early_rt_try_leave(void);
// Outside every try, this prints the message and exits with 1.
__attribute__((noreturn)) void early_rt_throw(OldVal value);
OldVal early_rt_exc_new(const char* kind, OldVal message);
int early_rt_exc_is(OldVal value, const char* kind);

// builtins.c: numbers and texts. Where a text is wanted, any value gives its own.

OldVal early_rt_type(OldVal value);
OldVal early_rt_abs(OldVal value);
OldVal early_rt_to_int(OldVal value);
OldVal early_rt_to_float(OldVal value);
OldVal early_rt_trim(OldVal value);
OldVal early_rt_strcut(OldVal value, OldVal start, OldVal end);
OldVal early_rt_strfind(OldVal value, OldVal needle);
OldVal early_rt_split(OldVal value, OldVal separator);
OldVal early_rt_lines(OldVal value);

// io.c: files, arguments and output.

// A program's main stores these first.
extern int64_t g_prog_argc;
extern char** g_prog_argv;

// The file's text, or null.
OldVal early_rt_fileread(OldVal path);
// 1 when the text was written, or 0.
OldVal early_rt_filewrite(OldVal path, OldVal text);
OldVal early_rt_args(void);
OldVal early_rt_print(int count, ...);
