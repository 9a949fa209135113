// Function values: the boxes that closures capture, and calls that do not go by a function's name.
#include "runtime/c/internal.h"

static Box* allocate_box(void) {
  Box* box = rt_arena_alloc(sizeof *box);
  box->captured = false;
  return box;
}

Val*(rt_box_new)(Val v) {
  Box* box = allocate_box();
  box->value = v;
  return &box->value;
}

Box* rt_box_for_place(ThreadState* thread, size_t place) {
  // A sanitizer may keep locals off the stack.
  if (place > (thread->stack_top - thread->stack_limit) / sizeof(BoxMarker)) return allocate_box();
  if (place >= thread->box_places) {
    const size_t places = 2 * place + 1;
    Box** boxes = realloc(thread->boxes, places * sizeof(Box*));
    if (!boxes) rt_out_of_memory();
    memset(boxes + thread->box_places, 0, (places - thread->box_places) * sizeof(Box*));
    thread->boxes = boxes;
    thread->box_places = places;
  }
  return thread->boxes[place] = allocate_box();
}

void rt_forget_boxes(ThreadState* thread) {
  free(thread->boxes);
  thread->boxes = NULL;
  thread->box_places = 0;
}

static Fn* rt_fn_alloc(FnCode code, void* env, int nenv, const char* name, int nparams) {
  Fn* fn = rt_alloc(sizeof *fn);
  fn->fn = code;
  fn->env = env;
  fn->nenv = nenv;
  fn->nparams = nparams;
  fn->name = name ? name : "<函数>";
  return fn;
}

// `env` lies in the caller's frame, so it is copied; the boxes that it points to are shared.
Val rt_fn_new(FnCode fn, Val** env, int nenv, const char* name, int nparams) {
  for (int i = 0; i < nenv; i++) ((Box*)env[i])->captured = true;
  const size_t size = nenv > 0 ? nenv * sizeof(Val*) : 0;
  void* own_env = size ? memcpy(rt_alloc(size), env, size) : NULL;
  Fn* record = rt_fn_alloc(fn, own_env, nenv, name, nparams);
  RT_REGISTER(g_rt_fn_head, g_rt_fn_n, record);
  return v_fn(record);
}

void rt_check_call(const Val* f, int n) {
  if (f->t != V_FN || !f->fn) rt_throw("TypeError", "这个值不是函数，不能调用");
  if (n != f->fn->nparams) rt_throw("TypeError", "函数参数个数不匹配");
}

Val rt_call(Val f, Val* args, int n) {
  rt_check_call(&f, n);
  RT_CHECK_STACK();
  const Val result = f.fn->fn(f.fn->env, args);
  RT_KEEP_FRAME();
  return result;
}
