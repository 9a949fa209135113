#pragma once

#include <string>
#include <string_view>

namespace orvik {

// `argument` in double quotes, escaped so that a program which splits its command line by the
// standard Windows rules reads it back unchanged. This is not quoting for cmd.exe.
std::wstring quote_argument(std::wstring_view argument);

// `text` with each control byte written as an escape: \n, \r and \t, or \x and two upper-case hex
// digits, so that a byte of a script cannot move the cursor or end the line of a message. Bytes
// from 0x80 up are left as they are. Both compilers' diagnostics are written through it.
inline std::string escape_controls(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\r') {
      escaped += "\\r";
    } else if (c == '\t') {
      escaped += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      constexpr std::string_view kHex = "0123456789ABCDEF";
      escaped += "\\x";
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 15];
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace orvik
