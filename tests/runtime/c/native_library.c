// The library that native_calls.c calls: every type of argument and result.
#include <stdint.h>

#define EXPORT __declspec(dllexport)

EXPORT double mix(int32_t a, double b, int64_t c, uint32_t d, const char* e, double f) {
  return a + b + (double)c + d + e[0] + f;
}

EXPORT int64_t dot(const int64_t* a, const double* b, int32_t n) {
  int64_t sum = 0;
  while (n--) sum += a[n] * (int64_t)b[n];
  return sum;
}

EXPORT const char* fill(int64_t* out) {
  if (!out) return 0;
  *out = -(1LL << 40);
  return "填好了";
}
