// A script and the module modlib that it imports, each with a `base` and a `count` of its own.
#include "runtime/early/program.h"

static OldVal g_modlib_base, g_modlib_count;
static OldVal g_base, g_count, g_label, g_pair;

static OldVal modlib_add(OldVal env, OldVal self, EARLY_PARAMETERS) {
  OldVal a = a1, b = a2;
  g_modlib_count = early_rt_add(g_modlib_count, INT(1));
  return early_rt_add(early_rt_add(a, b), g_modlib_base);
}

static OldVal modlib_pair(OldVal env, OldVal self, EARLY_PARAMETERS) {
  OldVal value = a1;
  return early_rt_arr_of(2, value, g_modlib_base);
}

static OldVal modlib_twice(OldVal env, OldVal self, EARLY_PARAMETERS) {
  OldVal value = a1;
  return early_rt_mul(value, INT(2));
}

static OldVal add_bases(OldVal env, OldVal self, EARLY_PARAMETERS) {
  OldVal value = a1;
  OldVal m_modlib = early_rt_getfield(env, "m_modlib");
  return CALL(modlib_add, value, g_base);
}

int main(int argc, char** argv) {
  g_prog_argc = argc;
  g_prog_argv = argv;

  g_modlib_base = INT(10);
  g_modlib_count = INT(0);

  g_base = INT(100);
  g_count = INT(99);
  g_label = STR("本地");
  early_rt_print(1, CALL(modlib_add, INT(1), INT(2)));  // expect: 13
  early_rt_print(1, g_modlib_base);                     // expect: 10
  early_rt_print(1, g_count);                           // expect: 99
  early_rt_print(1, g_label);                           // expect: 本地

  g_pair = CALL(modlib_pair, INT(5));
  early_rt_print(1, early_rt_index(g_pair, INT(0)));  // expect: 5
  early_rt_print(1, early_rt_index(g_pair, INT(1)));  // expect: 10
  early_rt_print(1, CALL(add_bases, INT(3)));         // expect: 113
  return 0;
}
