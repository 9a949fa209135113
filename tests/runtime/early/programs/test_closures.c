// Closures over a local and over a parameter, called before and after their maker has returned.
#include "runtime/early/program.h"

static OldVal g_add_ten;

static OldVal nested_add_k(OldVal env, OldVal self, EARLY_PARAMETERS) {
  OldVal x = a1;
  OldVal k = early_rt_getfield(env, "k");
  return early_rt_add(x, k);
}

static OldVal outer(OldVal env, OldVal self, EARLY_PARAMETERS) {
  OldVal n = a1;
  OldVal k = NONE, add_k = NONE;
  k = early_rt_mul(n, INT(2));
  add_k = early_rt_fn_new(nested_add_k, 1, "k", k);
  return early_rt_call1(add_k, INT(5));
}

static OldVal nested_add(OldVal env, OldVal self, EARLY_PARAMETERS) {
  OldVal y = a1;
  OldVal a = early_rt_getfield(env, "a");
  return early_rt_add(a, y);
}

static OldVal make_adder(OldVal env, OldVal self, EARLY_PARAMETERS) {
  OldVal a = a1;
  OldVal add = NONE;
  add = early_rt_fn_new(nested_add, 1, "a", a);
  return add;
}

int main(int argc, char** argv) {
  g_prog_argc = argc;
  g_prog_argv = argv;

  early_rt_print(1, CALL(outer, INT(3)));  // expect: 11

  g_add_ten = CALL(make_adder, INT(10));
  early_rt_print(1, early_rt_call1(g_add_ten, INT(5)));  // expect: 15
  return 0;
}
