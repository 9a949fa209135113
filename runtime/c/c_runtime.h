// The runtime of every program built through C: all that generated code, or a C or C++ program
// that links the library, may call. value.h explains values and who owns them.
//
// An operation fails in one of two ways. It *raises* through rt_throw, which the innermost try of
// the thread catches; or it *aborts* through rt_abort, which nothing catches. Either way, an error
// that ends the program prints the diagnostic block and exits with code 1.
//
// A program may define two macros ahead of c_runtime.c, each a list of strings that ends in ",":
//
//   #define RT_FFI_ALLOW "a.dll", "b.dll",    the native libraries it may load (otherwise none)
//   #define RT_SOURCE_LINES "var x", "f(x)",  its source, for diagnostics (otherwise no snippet)
#pragma once

#include <setjmp.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

#include "runtime/c/boxes.h"
#include "runtime/c/operators.h"
#include "runtime/c/thread_state.h"
#include "runtime/c/value.h"

// Conversions. They never fail: what is no number reads as 0, and what is no string as "".
int rt_is_num(int tag);
int64_t rt_as_int(Val v);  // the nearest limit when out of range, and 0 for NaN
double rt_as_float(Val v);
const char* rt_as_cstr(Val v);
Val rt_to_num(Val v);
Val rt_to_int(Val v);
Val rt_type(Val v);

// Memory
const char* rt_str_intern(const char* text);
Val rt_val_dup(Val v);
void rt_val_free(Val v);  // only for a value that nothing else can hold
void rt_shutdown(void);   // the exit handler; nothing may be called after it
Val rt_mem(void);
Val rt_gc(void);

// Errors
RT_NORETURN void rt_throw(const char* kind, const char* message);
RT_NORETURN void rt_throw_again(void);
RT_NORETURN void rt_abort(const char* message);  // the words of the message decide its kind
Val rt_err_obj(void);                            // the caught error, with the fields name and msg
void rt_assert(Val condition, const char* message);
Val rt_expect(Val actual, Val expected, Val label);
void rt_set_line(int32_t line);
const char* rt_err_code(const char* kind);
const char* rt_diag_why(const char* kind);
const char* rt_diag_fix(const char* kind);

// Text and the console. Output is flushed at once.
Val rt_tostr(Val v);
Val rt_repr(Val v);
void rt_print_val(Val v);
void rt_print_cstr(const char* text);
void rt_print_sep(void);
void rt_print_nl(void);
Val rt_input(Val prompt);
Val rt_input_line(Val prompt);
void rt_cls(void);

// Equality and order
enum { kUnordered = -2 };
int rt_val_equal(Val a, Val b);
int rt_val_order(Val a, Val b);  // -1, 0, 1 or kUnordered
int rt_key_eq(Val a, Val b);

// Strings. Positions count characters, except in rt_strpad.
Val rt_len(Val v);
Val rt_strcut(Val text, Val start, Val end);
Val rt_strpad(Val text, Val width, Val fill);     // an empty fill pads with blanks
Val rt_strfind(Val text, Val needle, Val start);  // the result counts from the start of the text
Val rtmi_trim(Val text);
Val rt_upper(Val text);
Val rt_lower(Val text);

// Arrays
Arr* rt_arr_new(int64_t cap);
void rt_arr_push(Arr* a, Val v);  // takes `v` over without a copy
Val rt_arr_of(int64_t n, ...);
Val rt_range(Val n);
Val rt_arr_get(Val a, Val index);
Val rt_arrfill(Val n, Val v);
Val rt_arrappend(Val a, Val v);
Val rt_arrpop(Val a);
Val rt_arrfind(Val a, Val v);
Val rt_arrdup(Val a);
Val rt_arrrev(Val a);
Val rt_shuffle(Val a);
Val rt_max_arr(Val a);
Val rt_min_arr(Val a);
Val rt_sum_arr(Val a);

// Dicts
Val rt_dict_new(void);
Val rt_dict_of(int64_t n, ...);  // n keys, each followed by its value
Val rt_dict_set(Val d, Val key, Val v);
Val rt_dict_get(Val d, Val key);
Val rt_dict_get_or(Val d, Val key, Val dflt);
Val rt_dict_len(Val d);
Val rt_dict_keys(Val d);
Val rt_dict_values(Val d);

// Functions, classes and modules. `env` holds boxes, and `args` holds `n` values.
Val rt_fn_new(FnCode fn, Val** env, int nenv, const char* name, int nparams);
Val rt_call(Val f, Val* args, int n);
int reg_class(ClassInfo* ci);
Val rt_new(const char* cls, Val* args, int n);
Val rt_getattr(Val x, const char* name);
Val rt_objset(Obj* o, const char* name, Val v);
// The instance in `x`, or an abort with AttributeError: x.a = v is rt_objset(rt_as_obj(x), "a", v).
Obj* rt_as_obj(Val x);
Val rt_method(Val recv, const char* name, Val* args, int n);
Val rt_supercall(Obj* self, const char* cls, const char* name, Val* args, int n);
Val rt_module_new(Val name, Val attrs);

// Numbers, time and chance
Val rt_abs(Val x);
Val rt_min2(Val a, Val b);
Val rt_max2(Val a, Val b);
Val rt_sign(Val x);
Val rt_clamp(Val x, Val lo, Val hi);
Val rt_sleep(Val seconds);
Val rt_now(void);
Val rt_clock(void);
void rt_seed(Val n);
Val rt_randi(Val lo, Val hi);
Val rt_randstr(Val length);
Val rt_identity(Val x);
Val rt_done(void);

// Files. Paths are UTF-8, and every failure aborts.
FILE* rt_fopen_utf8(const char* path, const char* mode);
Val rt_fileread(Val path);
Val rt_filewrite(Val path, Val v);
Val rt_filewritebytes(Val path, Val bytes);
Val rt_filemv(Val source, Val target);
Val rt_fileexists(Val path);
Val rt_filesize(Val path);
Val rt_filemkdir(Val path);
Val rt_filelist(Val folder);

// The process. The main thread calls rt_args_init first. The arguments are read from the wide
// command line, so a program that starts in wmain passes 0 and null.
void rt_args_init(int argc, char** argv);
Val rt_args(void);
Val rt_exedir(void);
Val rt_system(Val command);
RT_NORETURN Val rt_exit(Val code);
RT_NORETURN void rt_exit0(void);

// JSON and regular expressions
Val rt_json_dumps(Val v);
Val rt_json_parse(Val text);
int rt_json_read(const char* text, Val* out);  // answers 0 where rt_json_parse raises
Val rt_re_match(Val text, Val pattern);
Val rt_re_findall(Val text, Val pattern);
Val rt_re_replace(Val text, Val pattern, Val replacement);

// Native libraries. ffi_call(lib, "f", [a, b], ["i32", "f64[]"], "u32") is generated as
//
//   ({ void *_fp = rt_ffi_sym(lib, v_str_lit("f")); Val _oa1[2] = {a, b};
//      uint32_t _fr = ((uint32_t (*)(int32_t, double *))_fp)(
//          rt_ffi_i32(_oa1, 0), rt_ffi_f64_array(_oa1, 1)); rt_ffi_result(v_int(_fr)); })
//
// which leaves the calling convention to the C compiler. Each converter returns the C type of its
// argument, and raises FFIError for a value of the wrong kind or out of range. A result is wrapped
// by v_int, by v_float, by v_str (null reads as "") or, for a pointer, by rt_ffi_address; a void
// call is followed by rt_ffi_result(v_null()). rt_ffi_result frees the copies of the arrays.
Val rt_ffi_open(Val path);
void* rt_ffi_sym(Val library, Val name);
int32_t rt_ffi_i32(const Val* args, int position);
uint32_t rt_ffi_u32(const Val* args, int position);
int64_t rt_ffi_i64(const Val* args, int position);
double rt_ffi_f64(const Val* args, int position);
const char* rt_ffi_str(const Val* args, int position);
void* rt_ffi_ptr(const Val* args, int position);
int64_t* rt_ffi_i64_array(const Val* args, int position);
double* rt_ffi_f64_array(const Val* args, int position);
Val rt_ffi_address(const void* pointer);
Val rt_ffi_result(Val result);
RT_NORETURN Val rt_ffi_call_untyped(void);
Val rt_ffi_alloc(Val size);
Val rt_ffi_read_i64(Val address);
Val rt_ffi_read_str(Val address);

// Threads. A thread, mutex, condition or atomic cell is an object of no class, so copies share it.
// A value of the wrong kind raises TypeError, and misuse that would hang raises RuntimeError.
// rt_thread_spawn(f, arguments...) calls f on a new thread.
#define rt_thread_spawn(...) rt_thread_start(__VA_ARGS__, rt_end_of_arguments())
Val rt_thread_start(Val f, ...);
Val rt_end_of_arguments(void);
Val rt_thread_join(Val thread);   // what its function returned
Val rt_thread_alive(Val thread);  // whether its function is still running
Val rt_thread_id(void);           // 0 on the main thread; the others count from 1

Val rt_mutex_new(void);
Val rt_mutex_lock(Val mutex);  // not re-entrant
Val rt_mutex_unlock(Val mutex);
Val rt_mutex_trylock(Val mutex);  // whether it took the mutex

Val rt_cond_new(void);
Val rt_cond_wait(Val cond, Val mutex);             // the caller holds the mutex
Val rt_cond_wait_ms(Val cond, Val mutex, Val ms);  // whether it was notified in time
Val rt_cond_notify(Val cond);
Val rt_cond_notify_all(Val cond);

Val rt_atomic_new(Val n);
Val rt_atomic_load(Val cell);
Val rt_atomic_store(Val cell, Val n);
Val rt_atomic_add(Val cell, Val n);                      // the new value
Val rt_atomic_sub(Val cell, Val n);                      // the new value
Val rt_atomic_exchange(Val cell, Val n);                 // the old value
Val rt_atomic_cas(Val cell, Val expected, Val desired);  // whether it stored

#ifdef __cplusplus
}
#endif
