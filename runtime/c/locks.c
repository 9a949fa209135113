// Mutexes, condition variables and atomic cells.
#include "runtime/c/internal.h"

// Implements mutexes, condition variables and integer cells as runtime objects. Once a record is
// shared, its state is touched between rt_sync_enter, which also yields the current thread, and
// rt_sync_leave. Arguments are checked before entering, and misuse found inside goes through
// refuse_misuse, so errors raised here never leave the section held. Condition waits are built on
// the mutex steps, and the other cell updates on load and compare-and-swap.
typedef struct Mutex {
  Obj object;
  const ThreadState* owner;
  WaitQueue waiting;
} Mutex;

typedef struct Condition {
  // Comes first, so the pointer that v_obj wraps is also the pointer to the whole record.
  Obj object;
  WaitQueue waiting;
} Condition;

typedef struct AtomicCell {
  Obj object;
  int64_t value;
} AtomicCell;

Val rt_mutex_new(void) { return v_obj(rt_obj_new_extended(kMutexClass, sizeof(Mutex))); }

static Mutex* mutex_of(Val v) {
  return rt_sync_object(v, kMutexClass, "需要 mutex_new() 创建的互斥锁");
}

RT_NORETURN static void refuse_misuse(const char* complaint) {
  // The throw does not come back, and callers are inside the section, so it has to be left first.
  rt_sync_leave();
  rt_throw("RuntimeError", complaint);
}

static void take_mutex(Mutex* mutex, const ThreadState* thread) {
  // The mutex is not recursive: without this test a second lock by its owner would wait for itself
  // forever.
  if (mutex->owner == thread) refuse_misuse("当前线程已持有这个互斥锁");
  while (mutex->owner) rt_sync_wait(&mutex->waiting, OS_FOREVER);
  mutex->owner = thread;
}

static void give_up_mutex(Mutex* mutex, const ThreadState* thread) {
  if (mutex->owner != thread) refuse_misuse("当前线程没有持有这个互斥锁");
  mutex->owner = NULL;
  // Ownership is not handed over. The woken thread competes with newcomers, which is why
  // take_mutex tests the owner again after each wait.
  rt_sync_wake_one(&mutex->waiting);
}

Val rt_mutex_lock(Val mutex) {
  Mutex* record = mutex_of(mutex);
  take_mutex(record, rt_sync_enter());
  rt_sync_leave();
  return v_null();
}

Val rt_mutex_unlock(Val mutex) {
  Mutex* record = mutex_of(mutex);
  give_up_mutex(record, rt_sync_enter());
  rt_sync_leave();
  return v_null();
}

Val rt_mutex_trylock(Val mutex) {
  Mutex* record = mutex_of(mutex);
  const ThreadState* thread = rt_sync_enter();
  // A thread that already holds the mutex gets false here, not the error that rt_mutex_lock
  // raises.
  const bool was_free = !record->owner;
  if (was_free) record->owner = thread;
  rt_sync_leave();
  return v_bool(was_free);
}

Val rt_cond_new(void) { return v_obj(rt_obj_new_extended(kCondClass, sizeof(Condition))); }

static WaitQueue* queue_of_condition(Val v) {
  Condition* condition = rt_sync_object(v, kCondClass, "需要 cond_new() 创建的条件变量");
  return &condition->waiting;
}

static bool wait_for_condition(Val cond, Val mutex, uint32_t ms) {
  WaitQueue* queue = queue_of_condition(cond);
  Mutex* record = mutex_of(mutex);
  const ThreadState* thread = rt_sync_enter();
  // Giving up the mutex and starting to wait share one section, so a notifier, which must enter it
  // too, cannot slip in between.
  give_up_mutex(record, thread);
  const bool notified = rt_sync_wait(queue, ms);
  // This has no time limit, so a timed wait may last longer than ms when another thread holds the
  // mutex.
  take_mutex(record, thread);
  rt_sync_leave();
  return notified;
}

Val rt_cond_wait(Val cond, Val mutex) {
  wait_for_condition(cond, mutex, OS_FOREVER);
  return v_null();
}

Val rt_cond_wait_ms(Val cond, Val mutex, Val ms) {
  if (!rt_is_num(ms.t)) rt_throw("TypeError", "cond_wait_ms 的毫秒数必须是数字");
  return v_bool(wait_for_condition(cond, mutex, rt_milliseconds(rt_as_float(ms))));
}

static Val notify_condition(Val cond, bool all) {
  WaitQueue* queue = queue_of_condition(cond);
  rt_sync_enter();
  while (rt_sync_wake_one(queue) && all) continue;
  rt_sync_leave();
  return v_null();
}

Val rt_cond_notify(Val cond) { return notify_condition(cond, false); }
Val rt_cond_notify_all(Val cond) { return notify_condition(cond, true); }

static int64_t cell_operand(Val n) {
  if (!RT_IS_INTEGER(n)) rt_throw("TypeError", "原子变量只能存放整数");
  return n.i;
}

static AtomicCell* cell_of(Val v) {
  return rt_sync_object(v, kAtomicClass, "需要 atomic_new() 创建的原子变量");
}

Val rt_atomic_new(Val n) {
  const int64_t value = cell_operand(n);
  AtomicCell* cell = rt_obj_new_extended(kAtomicClass, sizeof *cell);
  // Needs no lock, as no other thread has the cell yet.
  cell->value = value;
  return v_obj(&cell->object);
}

Val rt_atomic_load(Val cell) {
  const AtomicCell* record = cell_of(cell);
  rt_sync_enter();
  const int64_t value = record->value;
  rt_sync_leave();
  return v_int(value);
}

Val rt_atomic_cas(Val cell, Val expected, Val desired) {
  AtomicCell* record = cell_of(cell);
  const int64_t old_value = cell_operand(expected), new_value = cell_operand(desired);
  rt_sync_enter();
  const bool unchanged = record->value == old_value;
  if (unchanged) record->value = new_value;
  rt_sync_leave();
  return v_bool(unchanged);
}

Val rt_atomic_exchange(Val cell, Val n) {
  for (;;) {
    const Val old_value = rt_atomic_load(cell);
    // Succeeds only if the cell still holds old_value. If it read 5 and another thread stored 7
    // meanwhile, the next round reads 7 and returns that.
    if (rt_atomic_cas(cell, old_value, n).i) return old_value;
  }
}

Val rt_atomic_store(Val cell, Val n) {
  rt_atomic_exchange(cell, n);
  return v_null();
}

// The operator runs outside the lock, since it aborts on overflow.
static Val update_cell(Val cell, Val (*operation)(Val, Val), Val n) {
  // The operand is checked once, before the first round. Adding 3 to 5 tries 8; if the cell has
  // become 6, the next round tries 9.
  for (const Val operand = v_int(cell_operand(n));;) {
    const Val old_value = rt_atomic_load(cell);
    const Val new_value = operation(old_value, operand);
    if (rt_atomic_cas(cell, old_value, new_value).i) return new_value;
  }
}

Val rt_atomic_add(Val cell, Val n) { return update_cell(cell, rt_add_any, n); }
Val rt_atomic_sub(Val cell, Val n) { return update_cell(cell, rt_sub_any, n); }
