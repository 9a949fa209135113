#include "support/utf8.h"

namespace orvik {

void append_utf8(std::string& out, char32_t code_point) {
  constexpr unsigned char kLeadMarks[] = {0x00, 0xC0, 0xE0, 0xF0};
  const int continuations = (code_point >= 0x80) + (code_point >= 0x800) + (code_point >= 0x10000);
  out += static_cast<char>(kLeadMarks[continuations] | code_point >> (6 * continuations));
  for (int shift = 6 * (continuations - 1); shift >= 0; shift -= 6) {
    out += static_cast<char>(0x80 | (code_point >> shift & 0x3F));
  }
}

}  // namespace orvik
