#include <stdio.h>

static long long checksum(long long count) {
  long long sum = 0;
  for (long long i = 0; i < count; i++) sum = (sum * 3 + i) % 1000003;
  return sum;
}

int main(void) { printf("%lld\n", checksum(30000000)); }
