// Each C compiler makes a working program, and its streams and exit code reach the tests.
#include <stdio.h>

int main(void) {
  puts("out");           // expect: out
  fputs("err", stderr);  // expect error: err
  return 3;              // expect exit: 3
}
