#include "support/json.h"

namespace orvik {
namespace {

// The character that stands for `byte` after a backslash, or 0 when there is none.
char escape_letter(char byte, RareControls rare) {
  switch (byte) {
    case '"': return '"';
    case '\\': return '\\';
    case '\n': return 'n';
    case '\r': return 'r';
    case '\t': return 't';
    case '\b': return rare == RareControls::kByLetter ? 'b' : 0;
    case '\f': return rare == RareControls::kByLetter ? 'f' : 0;
    default: return 0;
  }
}

}  // namespace

void append_json_escaped(std::string& out, std::string_view text, RareControls rare) {
  constexpr char kHexDigits[] = "0123456789abcdef";
  for (const char byte : text) {
    if (const char letter = escape_letter(byte, rare)) {
      out += {'\\', letter};
    } else if (static_cast<unsigned char>(byte) < 0x20) {
      out += {'\\', 'u', '0', '0', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
    } else {
      out += byte;
    }
  }
}

}  // namespace orvik
