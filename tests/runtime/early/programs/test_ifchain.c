// Every branch of an if, elif, else chain.
#include "runtime/early/program.h"

static OldVal name_of(OldVal env, OldVal self, EARLY_PARAMETERS) {
  OldVal n = a1;
  if (early_rt_truth(early_rt_eq(n, INT(1)))) {
    return STR("one");
  } else if (early_rt_truth(early_rt_eq(n, INT(2)))) {
    return STR("two");
  } else if (early_rt_truth(early_rt_eq(n, INT(3)))) {
    return STR("three");
  } else {
    return STR("other");
  }
}

int main(int argc, char** argv) {
  g_prog_argc = argc;
  g_prog_argv = argv;

  early_rt_print(1, CALL(name_of, INT(1)));  // expect: one
  early_rt_print(1, CALL(name_of, INT(2)));  // expect: two
  early_rt_print(1, CALL(name_of, INT(3)));  // expect: three
  early_rt_print(1, CALL(name_of, INT(9)));  // expect: other
  return 0;
}
