// How threads block. One spin lock guards every thread, mutex, condition and atomic cell; a thread
// that cannot go on joins a queue, lets go of that lock and sleeps on an event of its own. So none
// of those objects needs anything from the system, and none ever has to be closed.
#include "runtime/c/internal.h"

typedef struct Waiter {
  struct Waiter* next;
  void* wake_up;
  bool woken;
} Waiter;

static volatile int32_t g_rt_lock_sync;

// Nothing may raise or abort until rt_sync_leave.
ThreadState* rt_sync_enter(void) {
  ThreadState* thread = RT_THREAD();
  if (!thread->wake_up) thread->wake_up = os_event_new();
  if (!thread->wake_up) rt_out_of_memory();
  rt_spin_lock(&g_rt_lock_sync);
  return thread;
}

void rt_sync_leave(void) { rt_spin_unlock(&g_rt_lock_sync); }

static void remove_waiter(WaitQueue* queue, const Waiter* waiter) {
  Waiter* before = NULL;
  Waiter** link = &queue->first;
  for (; *link != waiter; link = &before->next) before = *link;
  *link = waiter->next;
  if (queue->last == waiter) queue->last = before;
}

// Answers whether the thread was woken in time. The lock is held before and after.
bool rt_sync_wait(WaitQueue* queue, uint32_t ms) {
  Waiter waiter = {NULL, rt_tls()->wake_up, false};
  *(queue->last ? &queue->last->next : &queue->first) = &waiter;
  queue->last = &waiter;
  rt_spin_unlock(&g_rt_lock_sync);
  const bool signalled = os_event_wait(waiter.wake_up, ms);
  rt_spin_lock(&g_rt_lock_sync);
  if (!waiter.woken) {
    remove_waiter(queue, &waiter);
  } else if (!signalled) {
    os_event_wait(waiter.wake_up, 0);  // woken as the time ran out: that must not end the next wait
  }
  return waiter.woken;
}

// Answers whether there was a thread to wake.
bool rt_sync_wake_one(WaitQueue* queue) {
  Waiter* waiter = queue->first;
  if (!waiter) return false;
  remove_waiter(queue, waiter);
  waiter->woken = true;
  os_event_set(waiter->wake_up);
  return true;
}

void* rt_sync_object(Val v, int cls, const char* complaint) {
  if (v.t != V_OBJ || !v.o || v.o->cls != cls) rt_throw("TypeError", complaint);
  return v.o;
}

// Anything from about 50 days up is for ever.
uint32_t rt_milliseconds(double ms) {
  if (ms >= OS_FOREVER) return OS_FOREVER;
  return ms > 0 ? (uint32_t)ms : 0;
}
