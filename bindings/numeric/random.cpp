// Random arrays. Programs rely on a seed giving the same arrays every time.
#include <cmath>
#include <numbers>

#include "bindings/numeric/array.h"

namespace orvik::bindings {
namespace {

// Marsaglia's xorshift64.
class Generator {
 public:
  // A state of 0 would stay 0 for ever.
  uint64_t seed(uint64_t value) { return state_ = value ? value : kDefaultSeed; }

  // In [0, 1), from the top 53 bits.
  double uniform() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<double>(state_ >> 11) * 0x1p-53;
  }

  // The cosine half of the Box-Muller transform.
  double normal() {
    double u1 = uniform();
    while (u1 <= kTooSmallForLog) u1 = uniform();
    const double u2 = uniform();
    return std::cos(2 * std::numbers::pi * u2) * std::sqrt(-2 * std::log(u1));
  }

 private:
  static constexpr uint64_t kDefaultSeed = 0x0123456789ABCDEF;
  static constexpr double kTooSmallForLog = 1e-12;

  uint64_t state_ = kDefaultSeed;
};

Generator oa_rng_state;

}  // namespace

ORVIK_EXPORT uint64_t oa_seed_rng(uint64_t seed) { return oa_rng_state.seed(seed); }

ORVIK_EXPORT oa_array* oa_randn(int32_t ndim, const int64_t* shape) {
  return generate_array(ndim, shape, [](int64_t) { return oa_rng_state.normal(); });
}

ORVIK_EXPORT oa_array* oa_rand_uniform(int32_t ndim, const int64_t* shape, double low,
                                       double high) {
  return generate_array(ndim, shape,
                        [=](int64_t) { return oa_rng_state.uniform() * (high - low) + low; });
}

}  // namespace orvik::bindings
