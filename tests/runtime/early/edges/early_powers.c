// Powers whose exponent is past the largest int, where only the sign is left to work out. Every
// such exponent is even.
#include <math.h>

#include "runtime/early/program.h"

int main(int argc, char** argv) {
  g_prog_argc = argc;
  g_prog_argv = argv;

  early_rt_print(4, early_rt_pow(FLOAT(-1.0), FLOAT(1e300)), early_rt_pow(INT(-1), FLOAT(1e19)),
                 early_rt_pow(FLOAT(-1.0), FLOAT(HUGE_VAL)),
                 early_rt_gt(early_rt_pow(FLOAT(-2.0), FLOAT(9223372036854775808.0)), INT(0)));
  // expect: 1.0 1 1.0 True
  return 0;
}
