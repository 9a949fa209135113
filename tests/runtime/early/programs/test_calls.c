// A global, and a call of a function with two parameters.
#include "runtime/early/program.h"

static OldVal g_value;

static OldVal add(OldVal env, OldVal self, EARLY_PARAMETERS) {
  OldVal a = a1, b = a2;
  return early_rt_add(a, b);
}

int main(int argc, char** argv) {
  g_prog_argc = argc;
  g_prog_argv = argv;

  g_value = INT(7);
  early_rt_print(1, g_value);                    // expect: 7
  early_rt_print(1, CALL(add, INT(2), INT(3)));  // expect: 5
  return 0;
}
