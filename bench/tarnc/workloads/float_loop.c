#include <stdio.h>

static double pi(long long steps) {
  double sum = 0.0;
  for (long long i = 0; i < steps; i++) {
    double x = (i + 0.5) / steps;
    sum += 4.0 / (1.0 + x * x);
  }
  return sum / steps;
}

int main(void) { printf("%lld\n", (long long)(pi(20000000) * 1000000000)); }
