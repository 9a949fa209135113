// The layout of a double. The decimal conversions build and read these bits with integers alone, so
// the processor's rounding mode cannot change their results.
#pragma once

#include <cstdint>

namespace orvik::native2 {

inline constexpr int kFractionBits = 52;
inline constexpr uint64_t kHiddenBit = uint64_t{1} << kFractionBits;
inline constexpr uint64_t kSignBit = uint64_t{1} << 63;
inline constexpr uint64_t kInfinityBits = 0x7FF0000000000000;

// The powers of two at which a normal double can have its leading bit.
inline constexpr int kLowestPower = -1022;
inline constexpr int kHighestPower = 1023;

}  // namespace orvik::native2
