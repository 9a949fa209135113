// Function values: making a closure, and calling whatever is not called by its name.
#include "runtime/c/internal.h"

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
  const size_t size = nenv > 0 ? nenv * sizeof(Val*) : 0;
  Fn* record =
      rt_fn_alloc(fn, size ? memcpy(rt_alloc(size), env, size) : NULL, nenv, name, nparams);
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
