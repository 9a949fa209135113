// orvikai.dll: n-dimensional arrays of doubles, with the operations of a small neural network.
//
// Only oa_set changes an array; every other operation makes a new one, which the caller releases
// with oa_free. A null argument, a shape that does not suit or a lack of memory gives null or 0.
#pragma once

#include "bindings/common/export.h"

// Owns its three blocks.
struct oa_array {
  int32_t ndim;
  int64_t* shape;    // Every extent is at least 1.
  int64_t* strides;  // In elements. The order is row-major, so the last is 1.
  int64_t size;
  double* data;
};

ORVIK_EXPORT oa_array* oa_zeros(int32_t ndim, const int64_t* shape);
ORVIK_EXPORT oa_array* oa_ones(int32_t ndim, const int64_t* shape);
ORVIK_EXPORT oa_array* oa_from_buffer(const double* source, int32_t ndim, const int64_t* shape);
ORVIK_EXPORT oa_array* oa_copy(const oa_array* a);
ORVIK_EXPORT oa_array* oa_reshape(const oa_array* a, int32_t ndim, const int64_t* shape);
ORVIK_EXPORT void oa_free(oa_array* a);

ORVIK_EXPORT int32_t oa_ndim(const oa_array* a);
ORVIK_EXPORT int64_t oa_size(const oa_array* a);
ORVIK_EXPORT int64_t oa_shape_at(const oa_array* a, int32_t dimension);
ORVIK_EXPORT double* oa_data_ptr(oa_array* a);
ORVIK_EXPORT double oa_get(const oa_array* a, const int64_t* index);
ORVIK_EXPORT void oa_set(oa_array* a, const int64_t* index, double value);

ORVIK_EXPORT oa_array* oa_elem(const oa_array* a, const oa_array* b, int32_t operation);
ORVIK_EXPORT oa_array* oa_scalar(const oa_array* a, double x, int32_t operation);
ORVIK_EXPORT oa_array* oa_apply(const oa_array* a, int32_t function);
ORVIK_EXPORT double oa_sum(const oa_array* a);

// These take matrices: arrays of two dimensions.
ORVIK_EXPORT oa_array* oa_transpose2d(const oa_array* a);
ORVIK_EXPORT oa_array* oa_matmul(const oa_array* a, const oa_array* b);
ORVIK_EXPORT oa_array* oa_add_bias(const oa_array* a, const oa_array* bias);
ORVIK_EXPORT oa_array* oa_sum_axis0(const oa_array* a);

// These share one generator, so they are for one thread at a time.
ORVIK_EXPORT uint64_t oa_seed_rng(uint64_t seed);
ORVIK_EXPORT oa_array* oa_randn(int32_t ndim, const int64_t* shape);
ORVIK_EXPORT oa_array* oa_rand_uniform(int32_t ndim, const int64_t* shape, double low, double high);
