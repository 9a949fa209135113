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

size_t utf8_character_size(std::string_view text) {
  if (text.empty()) return 0;
  const auto lead = static_cast<uint8_t>(text[0]);
  if (lead < 0x80) return 1;
  // The lead gives the size, and bounds the second byte.
  size_t size = 4;
  uint8_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < size) return 0;
  const auto second = static_cast<uint8_t>(text[1]);
  if (second < low || second > high) return 0;
  for (size_t i = 2; i < size; ++i) {
    if (!continues_character(text[i])) return 0;
  }
  return size;
}

std::string join_split_characters(std::string_view text) {
  std::string joined;
  joined.reserve(text.size());
  // Each pass takes at least one byte, and the inner loop at most the four of a character.
  while (!text.empty()) {
    // The first byte, and each byte after it that continues a character and follows a blank.
    std::string character(1, text[0]);
    for (size_t at = 1; at + 1 < text.size() && character.size() < 4 && text[at] == ' ' &&
                        continues_character(text[at + 1]);
         at += 2) {
      character += text[at + 1];
    }
    const size_t size = std::max<size_t>(utf8_character_size(character), 1);
    joined.append(character, 0, size);
    text.remove_prefix(2 * size - 1);
  }
  return joined;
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
