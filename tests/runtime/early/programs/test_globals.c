// One function reads a global, and another assigns it.
#include "runtime/early/program.h"

static OldVal g_value;

static OldVal get(OldVal env, OldVal self, EARLY_PARAMETERS) { return g_value; }

static OldVal set(OldVal env, OldVal self, EARLY_PARAMETERS) {
  g_value = INT(8);
  return g_value;
}

int main(int argc, char** argv) {
  g_prog_argc = argc;
  g_prog_argv = argv;

  g_value = INT(7);
  early_rt_print(1, CALL(get, NONE));  // expect: 7
  early_rt_print(1, CALL(set, NONE));  // expect: 8
  early_rt_print(1, CALL(get, NONE));  // expect: 8
  return 0;
}
