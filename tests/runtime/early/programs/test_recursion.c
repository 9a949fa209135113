// A function that calls itself twice: the first fifteen Fibonacci numbers.
#include "runtime/early/program.h"

static OldVal g_i;

static OldVal fib(OldVal env, OldVal self, EARLY_PARAMETERS) {
  OldVal n = a1;
  if (early_rt_truth(early_rt_lt(n, INT(2)))) return n;
  return early_rt_add(CALL(fib, early_rt_sub(n, INT(1))), CALL(fib, early_rt_sub(n, INT(2))));
}

int main(int argc, char** argv) {
  g_prog_argc = argc;
  g_prog_argv = argv;

  g_i = INT(0);
  while (early_rt_truth(early_rt_lt(g_i, INT(15)))) {
    early_rt_print(3, STR("fib"), g_i, CALL(fib, g_i));
    g_i = early_rt_add(g_i, INT(1));
  }
  // expect: fib 0 0
  // expect: fib 1 1
  // expect: fib 2 1
  // expect: fib 3 2
  // expect: fib 4 3
  // expect: fib 5 5
  // expect: fib 6 8
  // expect: fib 7 13
  // expect: fib 8 21
  // expect: fib 9 34
  // expect: fib 10 55
  // expect: fib 11 89
  // expect: fib 12 144
  // expect: fib 13 233
  // expect: fib 14 377
  return 0;
}
