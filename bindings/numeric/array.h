#pragma once

#include "bindings/numeric/orvikai.h"

namespace orvik::bindings {

// A new array of zeros, or null for a shape that is not valid or too large.
oa_array* alloc_array(int32_t ndim, const int64_t* shape);

// The same, but the element at each position `k` of the data is `element(k)`, asked for in order.
template <typename Element>
oa_array* generate_array(int32_t ndim, const int64_t* shape, Element element) {
  oa_array* const result = alloc_array(ndim, shape);
  if (!result) return nullptr;
  for (int64_t k = 0; k < result->size; ++k) result->data[k] = element(k);
  return result;
}

}  // namespace orvik::bindings
