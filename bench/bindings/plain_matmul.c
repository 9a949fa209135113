// The peer of oa_matmul: the product of two square matrices by the plain i-k-j loop.
#include <stdint.h>
#include <stdlib.h>

__declspec(dllexport) double* plain_matmul(const double* a, const double* b, int64_t n) {
  double* product = calloc(n * n, sizeof(double));
  for (int64_t i = 0; i < n; ++i) {
    for (int64_t k = 0; k < n; ++k) {
      const double x = a[i * n + k];
      for (int64_t j = 0; j < n; ++j) product[i * n + j] += x * b[k * n + j];
    }
  }
  return product;
}
