// Finding the calling thread's state, and the spin lock that guards what all threads share.
#include "runtime/c/internal.h"

// The last eighth of a stack is kept for the frames between two checks, and for the diagnostic.
enum { kStackReserveShare = 8 };

ThreadState* rt_main_thread;
uintptr_t rt_main_stack_low, rt_main_stack_size;
volatile int32_t g_rt_lock_mem, g_rt_lock_stat;
static volatile int32_t g_rt_tls_idx = -1;

// The usual way out, and the exit handler, would ask for the very state that is missing.
RT_NORETURN static void abort_without_state(const char* kind, const char* message) {
  static ThreadState empty;
  rt_err_print(&empty, kind, message);
  os_terminate(1);
}

static void publish_tls_index(void) {
  const int32_t index = os_tls_new();
  if (index == -1) abort_without_state("RuntimeError", "线程局部存储分配失败");
  if (!os_compare_and_swap(&g_rt_tls_idx, -1, index)) os_tls_free(index);
}

static ThreadState* create_thread_state(void) {
  ThreadState* thread = calloc(1, sizeof *thread);
  if (!thread) abort_without_state("MemoryError", "线程局部存储内存不足");
  uintptr_t low, high;
  os_stack_bounds(&low, &high);
  thread->stack_limit = low + (high - low) / kStackReserveShare;
  thread->stack_top = high;
  os_tls_set(g_rt_tls_idx, thread);
  return thread;
}

ThreadState* rt_tls(void) {
  if (g_rt_tls_idx == -1) publish_tls_index();
  ThreadState* thread = os_tls_get(g_rt_tls_idx);
  return thread ? thread : create_thread_state();
}

void rt_adopt_main_thread(void) {
  rt_main_thread = rt_tls();
  rt_main_stack_low = rt_main_thread->stack_limit;
  rt_main_stack_size = rt_main_thread->stack_top - rt_main_stack_low;
}

void rt_spin_lock(volatile int32_t* lock) {
  while (!os_compare_and_swap(lock, 0, 1)) os_sleep(0);
}

void rt_spin_unlock(volatile int32_t* lock) {
  RT_PUBLISH();
  *lock = 0;
}
