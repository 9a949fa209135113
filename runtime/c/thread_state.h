// What belongs to one thread, and how generated code enters a try and traces a call with it.
// Include runtime/c/c_runtime.h rather than this file.
#pragma once

#include <setjmp.h>
#include <stddef.h>
#include <stdint.h>

enum { kMaxTryDepth = 64, kMaxTraceDepth = 128, kErrorKindSize = 128, kErrorMessageSize = 512 };
enum { kMethodCacheSize = 64 };

// The method that a call of `name` on an instance of `cls` found, while `classes` were registered.
// `word` holds the first word at `name` as it was then, when the name ends in it, and is 0
// otherwise.
typedef struct MethodCacheEntry {
  const char* name;
  uint64_t word;
  const struct Method* method;
  int32_t cls, owner, classes;
} MethodCacheEntry;

typedef struct ThreadState {
  jmp_buf jmp[kMaxTryDepth];
  int32_t try_depth;
  char err_type[kErrorKindSize];
  char err_msg[kErrorMessageSize];
  const char* trace_name[kMaxTraceDepth];
  int32_t trace_line[kMaxTraceDepth];
  int32_t trace_depth;  // counts every call, though only the outermost have entries
  int32_t cur_line;

  int32_t try_trace_depth[kMaxTryDepth];  // `trace_depth` where each try began
  int32_t err_trace_depth;                // and where the stored error was raised
  uintptr_t stack_limit;                  // a call below this address is one too many
  char *arena_next, *arena_end;           // the unused rest of this thread's newest chunk
  size_t arena_chunk_size;
  uintptr_t stack_top;
  struct Box** boxes;  // see boxes.h
  size_t box_places;
  struct FfiCopy* ffi_copies;  // the arrays lent to the native call in progress
  void* wake_up;               // the event that this thread blocks on
  int64_t id;                  // 0 unless thread_spawn started the thread
  MethodCacheEntry methods[kMethodCacheSize];
} ThreadState;

ThreadState* rt_tls(void);

// rt_tls() without the call, for the main thread: it is recognised by its stack. Macros that
// programs expand read these, so their names stay clear of the g_ that programs' globals begin
// with.
extern ThreadState* rt_main_thread;
extern uintptr_t rt_main_stack_low, rt_main_stack_size;
#define RT_STACK_POSITION() ((uintptr_t)__builtin_frame_address(0))
#define RT_THREAD() \
  (RT_STACK_POSITION() - rt_main_stack_low < rt_main_stack_size ? rt_main_thread : rt_tls())

// A try statement reads:
//
//   if (setjmp(g_jmp_stack[g_jmp_n]) == 0) { g_jmp_n++; BODY g_jmp_n--; }
//   else { g_jmp_n--; CLAUSES, which compare g_err_type or end in rt_throw_again() }
//
// Naming g_jmp_stack refuses a 65th try and notes the call trace, which a raise then restores.
// The only g_ names that programs see: join.py spares them, translate/exceptions.cpp writes them.
jmp_buf* rt_try_begin(void);
#define g_jmp_stack (rt_try_begin())
#define g_jmp_n (rt_tls()->try_depth)
#define g_err_type (rt_tls()->err_type)

#define RT_NORETURN __attribute__((noreturn))
// For the rare path of a function whose common one is short.
#define RT_NOINLINE __attribute__((noinline))
RT_NORETURN void rt_stack_exhausted(void);

// `name` must outlive the call.
//
// Returns the new depth. It must not be void: generated code calls it first in a statement
// expression, where tcc never frees the register of a void result, and then builds wrong arguments.
static inline int32_t rt_trace_push(const char* name, int32_t line) {
  ThreadState* thread = RT_THREAD();
  if (RT_STACK_POSITION() < thread->stack_limit) rt_stack_exhausted();
  const int32_t depth = thread->trace_depth++;
  if (depth < kMaxTraceDepth) {
    thread->trace_name[depth] = name;
    thread->trace_line[depth] = line;
  }
  return depth + 1;
}

static inline void rt_trace_pop(void) {
  ThreadState* thread = RT_THREAD();
  if (thread->trace_depth > 0) thread->trace_depth--;
}

#ifdef __TINYC__
// tcc inlines nothing, so there the two are macros, which do what the functions above do.
#define rt_trace_push(name, line)                                            \
  ({                                                                         \
    ThreadState* rt_thread_ = RT_THREAD();                                   \
    if (RT_STACK_POSITION() < rt_thread_->stack_limit) rt_stack_exhausted(); \
    const int32_t rt_depth_ = rt_thread_->trace_depth++;                     \
    if (rt_depth_ < kMaxTraceDepth) {                                        \
      rt_thread_->trace_name[rt_depth_] = (name);                            \
      rt_thread_->trace_line[rt_depth_] = (line);                            \
    }                                                                        \
    rt_depth_ + 1;                                                           \
  })

#define rt_trace_pop()                                          \
  do {                                                          \
    ThreadState* rt_thread_ = RT_THREAD();                      \
    if (rt_thread_->trace_depth > 0) rt_thread_->trace_depth--; \
  } while (0)
#endif
