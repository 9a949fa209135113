#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvik::bootstrap {

// All that the compiler needs of the world around it.
class Environment {
 public:
  virtual ~Environment() = default;

  // The text of a file without its byte-order mark, or nothing if there is no such file.
  virtual std::optional<std::string> find_file(const std::string& path) = 0;

  // Shows the user one line.
  virtual void report(const std::string& line) = 0;
};

// `text` with each control byte written as an escape: \n, \r and \t, or \x and two upper-case hex
// digits, so that a byte of the script cannot move the cursor or end the line of a message. Bytes
// from 0x80 up are left as they are.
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

}  // namespace orvik::bootstrap
