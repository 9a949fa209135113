#include "compiler/native/common/text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

namespace orvik::native {

constexpr std::string_view kBlanks = " \t";

size_t find_byte(std::string_view text, char byte) {
  size_t at = 0;
  for (; text.size() - at >= sizeof(uint64_t); at += sizeof(uint64_t)) {
    uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    if (const uint64_t marks = bytes_equal(word, byte)) return at + std::countr_zero(marks) / 8;
  }
  for (; at < text.size(); ++at) {
    if (text[at] == byte) return at;
  }
  return std::string_view::npos;
}

size_t find_text(std::string_view text, std::string_view word) {
  if (word.empty()) return 0;
  for (size_t at = 0; at + word.size() <= text.size(); ++at) {
    const size_t skipped = find_byte(text.substr(at), word.front());
    if (skipped == std::string_view::npos) break;
    at += skipped;
    if (text.substr(at).starts_with(word)) return at;
  }
  return std::string_view::npos;
}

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
