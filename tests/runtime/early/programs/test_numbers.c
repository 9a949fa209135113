// Floats and their texts, division of integers, and conversions to and from text.
#define EARLY_MAX_ARGS 3
#include "runtime/early/program.h"

static OldVal g_x, g_y;

int main(int argc, char** argv) {
  g_prog_argc = argc;
  g_prog_argv = argv;

  g_x = FLOAT(2.5);
  g_y = FLOAT(1.25);
  early_rt_print(4, early_rt_add(g_x, g_y), early_rt_sub(g_x, g_y), early_rt_mul(g_x, INT(2)),
                 early_rt_div(g_x, INT(2)));
  // expect: 3.75 1.25 5.0 1.25

  early_rt_print(3, early_rt_div(INT(3), INT(2)), early_rt_mod(INT(3), INT(2)),
                 early_rt_add(early_rt_neg(INT(3)), INT(1)));
  // expect: 1.5 1 -2

  early_rt_print(4, STR("int"), early_rt_add(early_rt_to_int(STR("42")), INT(1)), STR("str"),
                 early_rt_tostr(INT(7)));
  // expect: int 43 str 7
  return 0;
}
