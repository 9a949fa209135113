// What an instruction operates on. Every enumerator has the number that the processor uses.
#pragma once

#include <cstdint>

namespace orvik::native {

// clang-format off
enum Register : uint8_t {
  kRax, kRcx, kRdx, kRbx, kRsp, kRbp, kRsi, kRdi, kR8, kR9, kR10, kR11, kR12, kR13, kR14, kR15
};

enum Xmm : uint8_t { kXmm0, kXmm1, kXmm2, kXmm3 };  // And so on, up to Xmm{15}.

enum Alu : uint8_t { kAdd, kOr, kAdc, kSbb, kAnd, kSub, kXor, kCmp };

enum Shift : uint8_t { kShl = 4, kShr = 5, kSar = 7 };

// A condition, by the name of its jump.
enum Condition : uint8_t {
  kJo, kJno, kJb, kJae, kJe, kJne, kJbe, kJa, kJs, kJns, kJp, kJnp, kJl, kJge, kJle, kJg
};
// clang-format on

// [base + disp]
struct Memory {
  Register base;
  int32_t disp = 0;

  constexpr Memory operator+(int32_t offset) const { return {base, disp + offset}; }
};

// [base + index * scale + disp], where the index is not rsp and the scale is 1, 2, 4 or 8.
struct Indexed {
  Register base;
  Register index;
  uint8_t scale = 1;
  int32_t disp = 0;
};

}  // namespace orvik::native
