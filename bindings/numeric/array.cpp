// Making arrays, releasing them, and reaching their elements.
#include "bindings/numeric/array.h"

#include <cstdlib>
#include <limits>

namespace orvik::bindings {
namespace {

constexpr int64_t kMaxElements = std::numeric_limits<int64_t>::max() / sizeof(double);

// 0 for a shape that is not valid, or whose size in bytes would overflow.
int64_t element_count(int32_t ndim, const int64_t* shape) {
  if (ndim <= 0 || !shape) return 0;
  int64_t count = 1;
  for (int32_t i = 0; i < ndim; ++i) {
    if (shape[i] <= 0 || shape[i] > kMaxElements / count) return 0;
    count *= shape[i];
  }
  return count;
}

template <typename T>
T* allocate_zeroed(int64_t count) {
  return static_cast<T*>(std::calloc(count, sizeof(T)));
}

// Null for an index outside the shape.
double* element_at(const oa_array* a, const int64_t* index) {
  if (!a || !index) return nullptr;
  int64_t offset = 0;
  for (int32_t i = 0; i < a->ndim; ++i) {
    if (index[i] < 0 || index[i] >= a->shape[i]) return nullptr;
    offset += index[i] * a->strides[i];
  }
  return a->data + offset;
}

}  // namespace

oa_array* alloc_array(int32_t ndim, const int64_t* shape) {
  const int64_t size = element_count(ndim, shape);
  oa_array* const a = size ? allocate_zeroed<oa_array>(1) : nullptr;
  if (!a) return nullptr;
  *a = {.ndim = ndim,
        .shape = allocate_zeroed<int64_t>(ndim),
        .strides = allocate_zeroed<int64_t>(ndim),
        .size = size,
        .data = allocate_zeroed<double>(size)};
  if (!a->shape || !a->strides || !a->data) {
    oa_free(a);
    return nullptr;
  }
  int64_t stride = 1;
  for (int32_t i = ndim - 1; i >= 0; --i) {
    a->shape[i] = shape[i];
    a->strides[i] = stride;
    stride *= shape[i];
  }
  return a;
}

ORVIK_EXPORT oa_array* oa_zeros(int32_t ndim, const int64_t* shape) {
  return alloc_array(ndim, shape);
}

ORVIK_EXPORT oa_array* oa_ones(int32_t ndim, const int64_t* shape) {
  return generate_array(ndim, shape, [](int64_t) { return 1.0; });
}

ORVIK_EXPORT oa_array* oa_from_buffer(const double* source, int32_t ndim, const int64_t* shape) {
  if (!source) return nullptr;
  return generate_array(ndim, shape, [source](int64_t k) { return source[k]; });
}

ORVIK_EXPORT oa_array* oa_copy(const oa_array* a) {
  return a ? oa_from_buffer(a->data, a->ndim, a->shape) : nullptr;
}

ORVIK_EXPORT oa_array* oa_reshape(const oa_array* a, int32_t ndim, const int64_t* shape) {
  if (!a || element_count(ndim, shape) != a->size) return nullptr;
  return oa_from_buffer(a->data, ndim, shape);
}

ORVIK_EXPORT void oa_free(oa_array* a) {
  if (!a) return;
  std::free(a->shape);
  std::free(a->strides);
  std::free(a->data);
  std::free(a);
}

ORVIK_EXPORT int32_t oa_ndim(const oa_array* a) { return a ? a->ndim : 0; }

ORVIK_EXPORT int64_t oa_size(const oa_array* a) { return a ? a->size : 0; }

ORVIK_EXPORT int64_t oa_shape_at(const oa_array* a, int32_t dimension) {
  return a && dimension >= 0 && dimension < a->ndim ? a->shape[dimension] : 0;
}

ORVIK_EXPORT double* oa_data_ptr(oa_array* a) { return a ? a->data : nullptr; }

ORVIK_EXPORT double oa_get(const oa_array* a, const int64_t* index) {
  const double* const element = element_at(a, index);
  return element ? *element : 0.0;
}

ORVIK_EXPORT void oa_set(oa_array* a, const int64_t* index, double value) {
  if (double* const element = element_at(a, index)) *element = value;
}

}  // namespace orvik::bindings
