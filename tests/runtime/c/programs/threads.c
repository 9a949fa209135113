// Threads, mutexes, conditions and atomic cells, each under real contention.
#include "program.h"

Val g_mutex, g_changed, g_cell, g_total, g_turn;

// Also allocates and cuts one shared text, which all threads do at once.
Val count_up(void* env, Val* args) {
  for (int i = 0; i < 2000; i++) {
    const Val piece = rt_arr_of(1, rt_strcut(args[0], I(i * 7 % 500), I(i * 7 % 500 + 2)));
    rt_atomic_add(g_cell, rt_len(rt_index(piece, I(0))));
    rt_mutex_lock(g_mutex);
    const Val before = g_total;
    if (i % 100 == 0) rt_sleep(F(0.001));
    g_total = rt_add(before, I(1));
    rt_mutex_unlock(g_mutex);
  }
  return rt_thread_id();
}

Val take_turn(void* env, Val* args) {
  rt_mutex_lock(g_mutex);
  while (g_turn.i != args[0].i) rt_cond_wait(g_changed, g_mutex);
  rt_print_val(args[1]);
  g_turn = rt_add(g_turn, I(1));
  rt_cond_notify_all(g_changed);
  return rt_mutex_unlock(g_mutex);
}

Val notify(void* env, Val* args) {
  rt_mutex_lock(g_mutex);
  rt_cond_notify(g_changed);
  return rt_mutex_unlock(g_mutex);
}

Val misuse(void* env, Val* args) {
  SHOW_ERROR(rt_mutex_unlock(g_mutex));
  return rt_mutex_trylock(g_mutex);
}

Val pass_gate(void* env, Val* args) {
  rt_mutex_lock(g_mutex);
  return rt_mutex_unlock(g_mutex);
}

Val outlive_main(void* env, Val* args) {
  rt_sleep(F(0.05));
  if (args[0].i) return rt_thread_spawn(FUNCTION(outlive_main, 1), I(0));
  SHOW(S("waited for"));
  return v_null();
}

int main(int argc, char** argv) {
  rt_args_init(argc, argv);
  g_mutex = rt_mutex_new();
  g_changed = rt_cond_new();
  g_cell = rt_atomic_new(I(0));
  g_total = g_turn = I(0);

  Val threads = rt_arr_of(0), text = rt_mul(S("a界"), I(300));
  for (int i = 0; i < 4; i++) rt_arrappend(threads, rt_thread_spawn(FUNCTION(count_up, 1), text));
  for (int i = 0; i < 4; i++) rt_arr_set(threads, I(i), rt_thread_join(rt_index(threads, I(i))));
  SHOW(threads, rt_thread_id(), g_total);     // expect: [[1, 2, 3, 4], 0, 8000]
  SHOW(rt_atomic_sub(g_cell, I(1)));          // expect: [15999]
  SHOW(rt_atomic_exchange(g_cell, I(5)));     // expect: [15999]
  SHOW(rt_atomic_cas(g_cell, I(4), I(0)));    // expect: [False]
  SHOW(rt_atomic_cas(g_cell, I(5), I(-1)));   // expect: [True]
  SHOW(rt_atomic_load(g_cell));               // expect: [-1]
  SHOW_ERROR(rt_atomic_store(g_cell, F(1)));  // expect: TypeError: 原子变量只能存放整数
  SHOW_ERROR(rt_mutex_lock(g_cell));  // expect: TypeError: 需要 mutex_new() 创建的互斥锁

  const Val last = rt_thread_spawn(FUNCTION(take_turn, 2), I(2), S("c\n"));
  rt_thread_spawn(FUNCTION(take_turn, 2), I(1), S("b"));
  SHOW(rt_thread_alive(last));  // expect: [True]
  rt_thread_spawn(FUNCTION(take_turn, 2), I(0), S("a"));
  rt_thread_join(last);                               // expect: abc
  SHOW(rt_thread_alive(last), rt_thread_join(last));  // expect: [False, None]
  SHOW_ERROR(rt_thread_spawn(FUNCTION(take_turn, 2)));  // expect: TypeError: 函数参数个数不匹配

  rt_mutex_lock(g_mutex);
  SHOW(rt_cond_wait_ms(g_changed, g_mutex, I(10)));  // expect: [False]
  const Val notifier = rt_thread_spawn(FUNCTION(notify, 0));
  SHOW(rt_cond_wait_ms(g_changed, g_mutex, I(100000)));  // expect: [True]
  rt_thread_join(notifier);
  SHOW_ERROR(rt_mutex_lock(g_mutex));  // expect: RuntimeError: 当前线程已持有这个互斥锁
  // expect: RuntimeError: 当前线程没有持有这个互斥锁
  // expect: [False]
  SHOW_ERROR(SHOW(rt_thread_join(rt_thread_spawn(FUNCTION(misuse, 0)))));

  // expect: RuntimeError: 同时运行的线程超过 256 个
  SHOW_ERROR(for (;;) rt_arrappend(threads, rt_thread_spawn(FUNCTION(pass_gate, 0))));
  rt_mutex_unlock(g_mutex);
  while (threads.a->n > 4) rt_thread_join(rt_arrpop(threads));

  rt_thread_spawn(FUNCTION(outlive_main, 1), I(1));  // expect: ['waited for']
  return 0;
}
