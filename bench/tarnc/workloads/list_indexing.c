#include <stdio.h>
#include <stdlib.h>

static long long shuffle(long long size, long long rounds) {
  long long* items = malloc(size * sizeof *items);
  for (long long i = 0; i < size; i++) items[i] = i;
  for (long long round = 0; round < rounds; round++) {
    for (long long i = 1; i < size; i++) {
      items[i] = items[i - 1] - items[i] + round;
      if (items[i] > size || items[i] < 0) items[i] = i;
    }
  }
  return items[size - 2];
}

int main(void) { printf("%lld\n", shuffle(1000, 30000)); }
