// Raising an error to the innermost try, and ending the program on one that nothing catches.
#include "runtime/c/internal.h"

// The first of these words in a message decides an abort's kind, so rewording one may change it.
static const struct {
  const char *word, *kind;
} kAbortKinds[] = {
    {"除数为零", "ZeroDivisionError"},
    {"除数为 0", "ZeroDivisionError"},
    {"除数为0", "ZeroDivisionError"},
    {"by zero", "ZeroDivisionError"},
    {"越界", "IndexError"},
    {"out of range", "IndexError"},
    {"溢出", "OverflowError"},
    {"无属性", "AttributeError"},
    {"无此方法", "AttributeError"},
    {"空对象", "AttributeError"},
    {"TypeError", "TypeError"},
    {"需要数组", "TypeError"},
    {"需要字符串", "TypeError"},
    {"必须是整数数组", "TypeError"},
    {"不能为负", "TypeError"},
    {"内存不足", "MemoryError"},
};

static const char* kind_of_abort(const char* message) {
  if (!message) return "Error";
  for (int i = 0; i < RT_COUNT(kAbortKinds); i++) {
    if (strstr(message, kAbortKinds[i].word)) return kAbortKinds[i].kind;
  }
  return "RuntimeError";
}

// Taken and never released, so that of two threads that fail together only one reports.
static volatile int32_t g_rt_lock_failure;

void rt_abort_as(const char* kind, const char* message) {
  rt_spin_lock(&g_rt_lock_failure);
  rt_err_print(rt_tls(), kind, message);
  rt_exit_at_once(1);
}

void rt_abort(const char* message) { rt_abort_as(kind_of_abort(message), message ? message : ""); }
void rt_out_of_memory(void) { rt_abort("内存不足"); }
void rt_overflow(void) { rt_abort("整数溢出：超出 64 位有符号整数范围"); }
void rt_stack_exhausted(void) { rt_abort_as("RecursionError", "递归层数过深"); }

jmp_buf* rt_try_begin(void) {
  ThreadState* thread = RT_THREAD();
  if (thread->try_depth >= kMaxTryDepth) rt_abort_as("RecursionError", "try 嵌套超过 64 层");
  thread->try_trace_depth[thread->try_depth] = thread->trace_depth;
  return thread->jmp;
}

// The jump skips the pops of the calls that it leaves. Their entries stay in place until a clause
// runs, so an error that no clause takes still shows where it was raised.
void rt_throw_again(void) {
  ThreadState* thread = rt_tls();
  if (thread->try_depth > 0) {
    thread->trace_depth = thread->try_trace_depth[thread->try_depth - 1];
    longjmp(thread->jmp[thread->try_depth - 1], 1);
  }
  if (thread->err_trace_depth > thread->trace_depth) thread->trace_depth = thread->err_trace_depth;
  rt_abort_as(thread->err_type[0] ? thread->err_type : "Error", thread->err_msg);
}

// `text` may be the buffer itself, as when a handler raises g_err_type anew.
static void store_cut(char* buffer, size_t room, const char* text) {
  size_t size = strlen(text);
  if (size >= room) size = room - 1;
  memmove(buffer, text, size);
  buffer[size] = '\0';
}

void rt_throw(const char* kind, const char* message) {
  ThreadState* thread = rt_tls();
  store_cut(thread->err_type, sizeof thread->err_type, kind ? kind : "Error");
  store_cut(thread->err_msg, sizeof thread->err_msg, message ? message : "");
  thread->err_trace_depth = thread->trace_depth;
  rt_throw_again();
}

void rt_throwf(const char* kind, const char* format, ...) {
  char message[kErrorMessageSize];
  va_list values;
  va_start(values, format);
  rt_vformat(message, sizeof message, format, values);
  va_end(values);
  rt_throw(kind, message);
}

Val rt_err_obj(void) {
  ThreadState* thread = rt_tls();
  thread->err_trace_depth = 0;
  Obj* error = rt_obj_new(kNoClass);
  rt_objset(error, "name", v_str(thread->err_type));
  rt_objset(error, "msg", v_str(thread->err_msg));
  return v_obj(error);
}

void rt_assert(Val condition, const char* message) {
  if (rt_truth(condition)) return;
  rt_spin_lock(&g_rt_lock_failure);
  rt_write(stderr, "OrvikAssertionError: ");
  rt_write(stderr, message ? message : "断言失败");
  rt_write(stderr, "\n");
  rt_exit_at_once(1);
}

Val rt_expect(Val actual, Val expected, Val label) {
  if (rt_val_equal(actual, expected)) return actual;
  const char* name = rt_text_of(&label);
  rt_throwf("AssertionError", "%s：期望 %s，实际 %s", *name ? name : "expect", rt_repr(expected).s,
            rt_repr(actual).s);
}

void rt_set_line(int32_t line) { RT_THREAD()->cur_line = line; }
