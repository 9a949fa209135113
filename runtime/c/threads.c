// Starting threads and waiting for them. All that is shared here is guarded by rt_sync_enter.
#include "runtime/c/internal.h"

enum { kMaxThreads = 256, kEndOfArguments = -1 };

typedef struct Thread {
  Obj object;
  OsTask task;
  Val function, result;
  Val* args;
  int64_t id;
  bool finished;
  WaitQueue joiners;
  struct ThreadSlot* slot;  // null once joined
} Thread;

typedef struct ThreadSlot {
  int32_t used, joined;
  Thread* thread;
  void* handle;
} ThreadSlot;

static ThreadSlot g_threads[kMaxThreads];
static int64_t g_rt_threads_started;
static volatile int32_t g_rt_threads_unfinished;

bool rt_threads_running(void) { return g_rt_threads_unfinished > 0; }

static void run_thread(void* context) {
  Thread* thread = context;
  rt_tls()->id = thread->id;
  const Fn* fn = thread->function.fn;
  rt_trace_push(fn->name, 0);
  thread->result = rt_call(thread->function, thread->args, fn->nparams);
  rt_trace_pop();
  if (thread->args) rt_release(thread->args, fn->nparams * sizeof(Val));

  ThreadState* state = rt_sync_enter();
  thread->finished = true;
  g_rt_threads_unfinished--;
  while (rt_sync_wake_one(&thread->joiners)) continue;
  rt_sync_leave();
  os_event_free(state->wake_up);
  state->wake_up = NULL;
  rt_forget_boxes(state);
}

// A finished thread no longer needs the lock, so it is safe to see it out while holding that.
static void join_thread(Thread* thread) {
  while (!thread->finished) rt_sync_wait(&thread->joiners, OS_FOREVER);
  ThreadSlot* slot = thread->slot;
  if (!slot) return;
  os_thread_join(slot->handle);
  slot->handle = NULL;
  slot->joined = 1;
  thread->slot = NULL;
}

// Only a thread that is still running keeps its slot from others.
static ThreadSlot* free_slot(void) {
  for (ThreadSlot* slot = g_threads; slot < g_threads + kMaxThreads; slot++) {
    if (slot->used && !slot->joined && slot->thread->finished) join_thread(slot->thread);
    if (!slot->used || slot->joined) return slot;
  }
  return NULL;
}

static void launch_thread(Thread* thread) {
  rt_arm_shutdown();
  rt_sync_enter();
  ThreadSlot* slot = free_slot();
  thread->id = g_rt_threads_started + 1;
  g_rt_threads_unfinished++;
  void* handle = slot ? os_thread_start(&thread->task) : NULL;
  if (!handle) {
    g_rt_threads_unfinished--;
    rt_sync_leave();
    rt_throw("RuntimeError", slot ? "无法创建线程" : "同时运行的线程超过 256 个");
  }
  g_rt_threads_started++;
  slot->used = 1;
  slot->joined = 0;
  slot->thread = thread;
  slot->handle = handle;
  thread->slot = slot;
  rt_sync_leave();
}

Val rt_end_of_arguments(void) {
  Val end = v_null();
  end.t = kEndOfArguments;
  return end;
}

// The arguments are shared with the new thread, as they would be with any call.
Val rt_thread_start(Val f, ...) {
  va_list values;
  int n = 0;
  va_start(values, f);
  for (Val v = va_arg(values, Val); v.t != kEndOfArguments; v = va_arg(values, Val)) n++;
  va_end(values);
  rt_check_call(&f, n);

  Thread* thread = rt_obj_new_extended(kThreadClass, sizeof *thread);
  thread->task.run = run_thread;
  thread->task.context = thread;
  thread->function = f;
  thread->args = n ? rt_alloc(n * sizeof(Val)) : NULL;
  va_start(values, f);
  for (int i = 0; i < n; i++) thread->args[i] = va_arg(values, Val);
  va_end(values);
  launch_thread(thread);
  return v_obj(&thread->object);
}

static Thread* thread_of(Val v) {
  return rt_sync_object(v, kThreadClass, "需要 thread_spawn() 创建的线程");
}

Val rt_thread_join(Val thread) {
  Thread* record = thread_of(thread);
  if (record->id == rt_tls()->id) rt_throw("RuntimeError", "线程不能等待它自己");
  rt_sync_enter();
  join_thread(record);
  rt_sync_leave();
  return record->result;
}

Val rt_thread_alive(Val thread) {
  const Thread* record = thread_of(thread);
  rt_sync_enter();
  const bool alive = !record->finished;
  rt_sync_leave();
  return v_bool(alive);
}

Val rt_thread_id(void) { return v_int(rt_tls()->id); }

// While one thread is waited for, another may start in a slot that has been passed already.
void rt_join_all_threads(void) {
  if (g_rt_threads_started == 0) return;
  rt_sync_enter();
  for (int64_t seen = 0; seen != g_rt_threads_started;) {
    seen = g_rt_threads_started;
    for (ThreadSlot* slot = g_threads; slot < g_threads + kMaxThreads; slot++) {
      if (slot->used && !slot->joined) join_thread(slot->thread);
    }
  }
  rt_sync_leave();
}
