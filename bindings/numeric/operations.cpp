// Arithmetic on arrays. Every sum adds its terms in the order of the data, so a result is the same
// to the last bit however the compiler vectorises the loops.
#include <cmath>
#include <functional>
#include <numeric>

#include "bindings/numeric/array.h"

namespace orvik::bindings {
namespace {

constexpr int kRowsPerPass = 4;

// The codes that callers give. Any other code means division, or the sigmoid.
enum Operation : int32_t { kAdd, kSubtract, kMultiply };
enum Function : int32_t { kExp, kLog, kTanh, kSqrt, kRelu };

// Combines each element of `a` with `operand(k)`. Each operation gets a loop of its own.
template <typename Operand>
oa_array* combine(const oa_array& a, Operand operand, int32_t operation) {
  const auto with = [&](auto apply) {
    return generate_array(a.ndim, a.shape, [&](int64_t k) { return apply(a.data[k], operand(k)); });
  };
  switch (operation) {
    case kAdd: return with(std::plus());
    case kSubtract: return with(std::minus());
    case kMultiply: return with(std::multiplies());
    default: return with(std::divides());
  }
}

double apply_function(int32_t function, double x) {
  switch (function) {
    case kExp: return std::exp(x);
    case kLog: return std::log(x);
    case kTanh: return std::tanh(x);
    case kSqrt: return std::sqrt(x);
    case kRelu: return x > 0 ? x : 0.0;
    default: return 1 / (std::exp(-x) + 1);
  }
}

bool is_matrix(const oa_array* a) { return a && a->ndim == 2; }
int64_t rows(const oa_array* matrix) { return matrix->shape[0]; }
int64_t columns(const oa_array* matrix) { return matrix->shape[1]; }
double* row(const oa_array* matrix, int64_t i) { return matrix->data + i * columns(matrix); }

oa_array* alloc_matrix(int64_t rows, int64_t columns) {
  const int64_t shape[] = {rows, columns};
  return alloc_array(2, shape);
}

void add_row(double* __restrict sums, const double* terms, int64_t count) {
  for (int64_t j = 0; j < count; ++j) sums[j] += terms[j];
}

// Adds `kRows` consecutive rows of `width` terms to `sums`, each times its factor. With several
// rows to a pass, a sum is loaded and stored that much less often.
template <int kRows>
void add_scaled_rows(double* __restrict sums, const double* terms, const double* factors,
                     int64_t width) {
  for (int64_t j = 0; j < width; ++j) {
    for (int k = 0; k < kRows; ++k) sums[j] += terms[k * width + j] * factors[k];
  }
}

}  // namespace

ORVIK_EXPORT oa_array* oa_elem(const oa_array* a, const oa_array* b, int32_t operation) {
  if (!a || !b || a->size != b->size) return nullptr;
  const auto operand = [b](int64_t k) { return b->data[k]; };
  return combine(*a, operand, operation);
}

ORVIK_EXPORT oa_array* oa_scalar(const oa_array* a, double x, int32_t operation) {
  if (!a) return nullptr;
  const auto operand = [x](int64_t) { return x; };
  return combine(*a, operand, operation);
}

ORVIK_EXPORT oa_array* oa_apply(const oa_array* a, int32_t function) {
  if (!a) return nullptr;
  return generate_array(a->ndim, a->shape,
                        [=](int64_t k) { return apply_function(function, a->data[k]); });
}

ORVIK_EXPORT double oa_sum(const oa_array* a) {
  return a ? std::accumulate(a->data, a->data + a->size, 0.0) : 0.0;
}

ORVIK_EXPORT oa_array* oa_transpose2d(const oa_array* a) {
  oa_array* const result = is_matrix(a) ? alloc_matrix(columns(a), rows(a)) : nullptr;
  if (!result) return nullptr;
  for (int64_t i = 0; i < rows(a); ++i) {
    for (int64_t j = 0; j < columns(a); ++j) row(result, j)[i] = row(a, i)[j];
  }
  return result;
}

// In the order i, k, j the innermost loop walks a row of `b` and a row of the result.
ORVIK_EXPORT oa_array* oa_matmul(const oa_array* a, const oa_array* b) {
  if (!is_matrix(a) || !is_matrix(b) || columns(a) != rows(b)) return nullptr;
  oa_array* const result = alloc_matrix(rows(a), columns(b));
  if (!result) return nullptr;
  for (int64_t i = 0; i < rows(a); ++i) {
    int64_t k = 0;
    for (; k + kRowsPerPass <= rows(b); k += kRowsPerPass) {
      add_scaled_rows<kRowsPerPass>(row(result, i), row(b, k), row(a, i) + k, columns(b));
    }
    for (; k < rows(b); ++k) {
      add_scaled_rows<1>(row(result, i), row(b, k), row(a, i) + k, columns(b));
    }
  }
  return result;
}

ORVIK_EXPORT oa_array* oa_add_bias(const oa_array* a, const oa_array* bias) {
  if (!is_matrix(a) || !is_matrix(bias) || rows(bias) != 1 || columns(bias) != columns(a)) {
    return nullptr;
  }
  oa_array* const result = oa_copy(a);
  if (!result) return nullptr;
  for (int64_t i = 0; i < rows(a); ++i) add_row(row(result, i), bias->data, columns(a));
  return result;
}

ORVIK_EXPORT oa_array* oa_sum_axis0(const oa_array* a) {
  oa_array* const result = is_matrix(a) ? alloc_matrix(1, columns(a)) : nullptr;
  if (!result) return nullptr;
  for (int64_t i = 0; i < rows(a); ++i) add_row(result->data, row(a, i), columns(a));
  return result;
}

}  // namespace orvik::bindings
