// Who owns memory: deep copies, the counters behind mem(), and the registries that are swept at
// exit. Only arrays, dicts and literals are counted, and only at the size they are created with.
#include "runtime/c/internal.h"

// Counts allocations, copies and frees values deeply, and releases at exit what is still
// registered. Each kind of record has its own linked list and count, which the sweep empties under
// g_rt_lock_mem, while g_rt_lock_stat guards updates of the counters. The first counted allocation
// arms rt_shutdown through atexit; on the main thread it joins the other threads, sweeps, and then
// reports if asked to.
enum { kReportSize = 320 };

int64_t g_rt_allocs, g_rt_frees, g_rt_bytes, g_rt_peak, g_rt_leak_live;
static volatile int32_t g_rt_shutdown_ready;

Arr* g_rt_arr_head;
StrNode* g_rt_str_head;
Obj* g_rt_obj_head;
Fn* g_rt_fn_head;
Module* g_rt_mod_head;
int64_t g_rt_arr_n, g_rt_str_n, g_rt_obj_n, g_rt_fn_n, g_rt_mod_n;

void rt_arm_shutdown(void) {
  // The plain read spares later allocations the atomic step; the swap lets a single thread win, so
  // atexit is called once.
  if (!g_rt_shutdown_ready && os_compare_and_swap(&g_rt_shutdown_ready, 0, 1)) atexit(rt_shutdown);
}

void rt_track_alloc(int64_t bytes) {
  rt_spin_lock(&g_rt_lock_stat);
  g_rt_allocs++;
  g_rt_bytes += bytes;
  if (g_rt_bytes > g_rt_peak) g_rt_peak = g_rt_bytes;
  rt_spin_unlock(&g_rt_lock_stat);
  rt_arm_shutdown();
}

void rt_track_free(int64_t bytes) {
  rt_spin_lock(&g_rt_lock_stat);
  g_rt_frees++;
  // With 100 bytes counted, freeing a record now 256 bytes large gives 0, not a negative total.
  g_rt_bytes = bytes < g_rt_bytes ? g_rt_bytes - bytes : 0;  // a record may have grown since
  rt_spin_unlock(&g_rt_lock_stat);
}

void rt_arr_register(Arr* a) { RT_REGISTER(g_rt_arr_head, g_rt_arr_n, a); }

void rt_arr_unregister(Arr* a) {
  if (a) RT_UNREGISTER(g_rt_arr_head, g_rt_arr_n, a);
}

static Val copy_container(int tag, const Arr* source) {
  RT_CHECK_STACK();
  Arr* copy = rt_arr_new(source->n);
  for (int64_t i = 0; i < source->n; i++) rt_arr_push_copy(copy, source->items + i);
  // Only the items were copied, keys and values alike, so a dict needs its index built anew.
  if (tag == V_DICT) rt_dict_reindex(copy);
  copy->origin = source->origin;
  return rt_container(tag, copy);
}

// A text outside the registry is never freed and never changes, so it is its own copy.
Val rt_val_dup(Val v) {
  if (v.t == V_STR && v.s && RT_HEAD(v.s)->in_node) {
    return rt_string_of(v.s, RT_HEAD(v.s)->size);
  }
  if (RT_IS_ARRAY(v) || RT_IS_DICT(v)) return copy_container(v.t, v.a);
  // Objects, functions and modules are shared with the original, not copied.
  return v;
}

static void release_storage(Arr* a) {
  rt_dict_drop_index(a);
  rt_release(a->items, (size_t)a->cap * sizeof(Val));
  rt_release(a, sizeof *a);
}

void rt_val_free(Val v) {
  if (v.t == V_STR && v.s) rt_string_free(v.s);
  if (!RT_IS_ARRAY(v) && !RT_IS_DICT(v)) return;
  RT_CHECK_STACK();
  // Frees nested containers too, so they must belong to this one alone: an array reachable twice
  // would be freed twice.
  for (int64_t i = 0; i < v.a->n; i++) rt_val_free(v.a->items[i]);
  // Must precede the release, or the sweep at exit would meet a freed record.
  rt_arr_unregister(v.a);
  rt_track_free(v.a->cap * (int64_t)sizeof(Val) + (int64_t)sizeof(Arr));
  release_storage(v.a);
}

// The extra byte is the terminator: a text of 5 bytes takes 6 after the node.
static void release_string(StrNode* node) { rt_release(node, sizeof *node + node->head.size + 1); }
static void release_module(Module* module) { rt_release(module, sizeof *module); }

static void release_object(Obj* o) {
  for (int i = 0; i < o->n; i++) rt_release(o->fields[i].name, strlen(o->fields[i].name) + 1);
  rt_release(o->fields, o->cap * sizeof(ObjField));
  rt_release(o, sizeof *o);
}

static void release_function(Fn* fn) {
  // Releases the array of pointers, not the values they point to.
  if (fn->env) rt_release(fn->env, fn->nenv * sizeof(Val*));
  rt_release(fn, sizeof *fn);
}

// The head moves on before the release, since next lies in the record being freed. Elements are
// not followed: nested arrays and strings have registry entries of their own.
#define SWEEP(head, count, release) \
  for ((count) = 0; (head);) {      \
    void* record = (head);          \
    (head) = (head)->next;          \
    release(record);                \
  }

static void sweep_registries(void) {
  rt_spin_lock(&g_rt_lock_mem);
  SWEEP(g_rt_arr_head, g_rt_arr_n, release_storage)
  SWEEP(g_rt_str_head, g_rt_str_n, release_string)
  SWEEP(g_rt_obj_head, g_rt_obj_n, release_object)
  SWEEP(g_rt_mod_head, g_rt_mod_n, release_module)
  SWEEP(g_rt_fn_head, g_rt_fn_n, release_function)
  rt_spin_unlock(&g_rt_lock_mem);
  rt_forget_boxes(rt_tls());
  rt_arena_free_all();
}

void rt_report_leaks(void) {
  const char* wanted = getenv("ORVIK_LEAK_CHECK");
  // Any non-empty setting turns the report on, even "0".
  if (!wanted || !*wanted) return;
  g_rt_leak_live = g_rt_allocs > g_rt_frees ? g_rt_allocs - g_rt_frees : 0;
  // Each number needs its own room, because rt_int_text returns a pointer into the one it is
  // given.
  char report[kReportSize], numbers[3][kNumberTextSize];
  rt_format(report, sizeof report, "[leaks] 分配 %s 次 / 释放 %s 次 / 未释放 %s 块\n",
            rt_int_text(g_rt_allocs, numbers[0]), rt_int_text(g_rt_frees, numbers[1]),
            rt_int_text(g_rt_leak_live, numbers[2]));
  rt_write(stderr, report);
}

// A spawned thread that ends the program can wait for nobody, and so must free nothing.
void rt_shutdown(void) {
  if (rt_tls()->id == 0) {
    // Comes before the sweep, so no running thread still uses what is released.
    rt_join_all_threads();
    sweep_registries();
  }
  rt_report_leaks();
}

Val rt_mem(void) {
  char report[kReportSize], numbers[5][kNumberTextSize];
  rt_format(report, sizeof report,
            "C 运行时内存: 分配 %s 次 / 累计 %s 字节 / 峰值 %s 字节 / 托管数组 %s 个 / "
            "驻留常量 %s 条",
            rt_int_text(g_rt_allocs, numbers[0]), rt_int_text(g_rt_bytes, numbers[1]),
            rt_int_text(g_rt_peak, numbers[2]), rt_int_text(g_rt_arr_n, numbers[3]),
            rt_int_text(g_rt_intern_n, numbers[4]));
  rt_print_cstr(report);
  rt_print_nl();
  return v_str(report);
}

Val rt_gc(void) {
  rt_print_cstr(
      "自动内存回收：C 后端由运行时托管（数组登记，退出统一释放；常量驻留），无需手动回收\n");
  return v_int(0);
}
