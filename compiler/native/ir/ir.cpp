#include "compiler/native/ir/ir.h"

#include "compiler/native/common/text.h"

namespace orvik::native {

// A backslash and a letter stand for the byte at the same position.
constexpr std::string_view kEscapedBytes = "\\~\n\t\r";
constexpr std::string_view kEscapeLetters = "bwntr";

std::string ir_escape(std::string_view text) {
  std::string field;
  for (const char c : text) {
    const size_t escape = kEscapedBytes.find(c);
    if (escape == std::string_view::npos) {
      field += c;
    } else {
      field += {'\\', kEscapeLetters[escape]};
    }
  }
  return field;
}

std::string ir_unescape(std::string_view field) {
  std::string text;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 1 < field.size()) {
      const size_t escape = kEscapeLetters.find(field[++i]);
      text += escape == std::string_view::npos ? field[i] : kEscapedBytes[escape];
    } else {
      text += field[i];
    }
  }
  return text;
}

uint32_t temp_number(std::string_view name) {
  constexpr size_t kMaxDigits = 9;
  if (name.size() < 2 || name.size() > 1 + kMaxDigits) return 0;
  if (name[0] != kTempPrefix || name[1] == '0') return 0;
  uint32_t number = 0;
  for (const char c : name.substr(1)) {
    if (!is_digit(c)) return 0;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace orvik::native
