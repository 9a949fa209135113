#include "compiler/native/ir/ir.h"

#include <algorithm>

namespace orvik::native {

uint32_t IrProgram::line_of(size_t row) const {
  const auto next = std::ranges::upper_bound(origins, row, {}, &Origin::first_row);
  return next == origins.begin() ? 0 : next[-1].line;
}

const IrProgram::HeldTemp* IrProgram::holder_of(uint32_t temp) const {
  const auto found = std::ranges::lower_bound(held_temps, temp, {}, &HeldTemp::temp);
  return found != held_temps.end() && found->temp == temp ? &*found : nullptr;
}

bool IrProgram::splits_characters(size_t row) const {
  return std::ranges::binary_search(split_character_rows, row);
}

const IrProgram::MethodCall* IrProgram::method_call_at(size_t row) const {
  const auto found = std::ranges::lower_bound(method_calls, row, {}, &MethodCall::row);
  return found != method_calls.end() && found->row == row ? &*found : nullptr;
}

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

}  // namespace orvik::native
