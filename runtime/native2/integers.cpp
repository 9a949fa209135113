// Floor division, and integers to and from text.
#include <bit>

#include "runtime/native2/errors.h"
#include "runtime/native2/runtime.h"

namespace orvik::native2 {

int64_t rt2_div(int64_t dividend, int64_t divisor) {
  if (divisor == 0) rt2_fatal(kDivisionByZero);
  if (dividend == INT64_MIN && divisor == -1) rt2_fatal(kIntegerOverflow);
  const bool truncated_upward = dividend % divisor != 0 && (dividend < 0) != (divisor < 0);
  return dividend / divisor - truncated_upward;
}

size_t __rt_int_to_str(int64_t number, char* buffer) {
  uint64_t magnitude = number < 0 ? -static_cast<uint64_t>(number) : number;
  size_t length = number < 0 ? 2 : 1;
  for (uint64_t rest = magnitude; rest >= 10; rest /= 10) ++length;

  char* digit = buffer + length;
  *digit = '\0';
  do {
    *--digit = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (number < 0) *buffer = '-';
  return length;
}

int64_t rt2_str_to_int(const char* text) {
  const auto number = std::bit_cast<double>(rt2_parse_double(text));
  return number > -0x1p63 && number < 0x1p63 ? static_cast<int64_t>(number) : 0;
}

}  // namespace orvik::native2
