// Precedence, a while loop, `and`, and the operators on integers.
#include "runtime/early/program.h"

static OldVal g_a, g_b, g_steps;

int main(int argc, char** argv) {
  g_prog_argc = argc;
  g_prog_argv = argv;

  g_a = early_rt_add(INT(1), early_rt_mul(INT(2), INT(3)));
  g_b = early_rt_mul(early_rt_add(INT(1), INT(2)), INT(3));
  early_rt_print(4, STR("a"), g_a, STR("b"), g_b);  // expect: a 7 b 9

  g_steps = INT(0);
  while (early_rt_truth(early_rt_lt(g_steps, INT(5)))) {
    g_steps = early_rt_add(g_steps, INT(1));
  }
  early_rt_print(2, STR("s"), g_steps);  // expect: s 5

  // if a == 7 and b == 9
  if (early_rt_truth(early_v_bool(early_rt_truth(early_rt_eq(g_a, INT(7))) &&
                                  early_rt_truth(early_rt_eq(g_b, INT(9)))))) {
    early_rt_print(1, STR("ok"));  // expect: ok
  } else {
    early_rt_print(1, STR("bad"));
  }

  early_rt_print(3, early_rt_div(INT(10), INT(4)), early_rt_mod(INT(10), INT(3)),
                 early_rt_mul(early_rt_mul(INT(2), INT(2)), INT(2)));
  // expect: 2.5 1 8
  return 0;
}
