// Nested loops over ranges, with continue and break.
#include "runtime/early/program.h"

static OldVal g_total, g_i, g_j;

int main(int argc, char** argv) {
  g_prog_argc = argc;
  g_prog_argv = argv;

  g_total = INT(0);
  for (int64_t i = 0, i_count = early_rt_as_int(INT(10)); i < i_count; i++) {
    g_i = INT(i);
    if (early_rt_truth(early_rt_eq(g_i, INT(3)))) continue;
    if (early_rt_truth(early_rt_eq(g_i, INT(8)))) break;
    for (int64_t j = 0, j_count = early_rt_as_int(INT(3)); j < j_count; j++) {
      g_j = INT(j);
      g_total = early_rt_add(g_total, early_rt_mul(g_i, g_j));
    }
  }
  early_rt_print(2, STR("total"), g_total);  // expect: total 75
  return 0;
}
