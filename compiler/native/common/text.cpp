#include "compiler/native/common/text.h"

#include <algorithm>
#include <charconv>

namespace orvik::native {

constexpr std::string_view kBlanks = " \t";

std::string_view trim_left(std::string_view text) {
  return text.substr(std::min(text.find_first_not_of(kBlanks), text.size()));
}

std::string_view trim(std::string_view text) {
  text = trim_left(text);
  return text.substr(0, text.find_last_not_of(kBlanks) + 1);
}

std::string_view take_until(std::string_view& text, char separator) {
  const std::string_view piece = text.substr(0, text.find(separator));
  text.remove_prefix(std::min(piece.size() + 1, text.size()));
  return piece;
}

std::optional<uint64_t> parse_digits(std::string_view text) {
  uint64_t value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

int64_t to_num(std::string_view text) {
  const bool negative = text.starts_with('-');
  uint64_t value = 0;
  for (const char c : text.substr(negative)) {
    if (!is_digit(c)) break;
    value = value * 10 + (c - '0');
  }
  return static_cast<int64_t>(negative ? 0 - value : value);
}

}  // namespace orvik::native
