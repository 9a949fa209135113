// The loop of test_loopsum, with one million passes.
#include "runtime/early/program.h"

static OldVal g_sum, g_i;

int main(int argc, char** argv) {
  g_prog_argc = argc;
  g_prog_argv = argv;

  g_sum = INT(0);
  g_i = INT(0);
  while (early_rt_truth(early_rt_lt(g_i, INT(1000000)))) {
    g_sum = early_rt_add(g_sum, g_i);
    g_i = early_rt_add(g_i, INT(1));
  }
  early_rt_print(1, g_sum);  // expect: 499999500000
  return 0;
}
