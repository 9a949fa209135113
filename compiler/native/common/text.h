// Small operations on byte strings, used by both halves of the compiler.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvik::native {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool starts_name(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// The tokenizer asks this of every byte of every name, so it is one look-up.
inline constexpr auto kNameBytes = [] {
  std::array<bool, 256> bytes = {};
  for (int c = 0; c < 256; ++c) bytes[c] = starts_name(static_cast<char>(c)) || is_digit(c);
  return bytes;
}();
constexpr bool continues_name(char c) { return kNameBytes[static_cast<uint8_t>(c)]; }

// Names are a few bytes long: a call of memcmp would cost more than comparing them.
constexpr bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Marks each byte of `word` that equals `byte` by its high bit. Only the lowest mark is sure: a
// byte after it may be marked though it differs.
constexpr uint64_t bytes_equal(uint64_t word, char byte) {
  constexpr uint64_t kOnes = ~uint64_t{0} / 0xFF;
  const uint64_t differences = word ^ (kOnes * static_cast<uint8_t>(byte));
  return (differences - kOnes) & ~differences & (kOnes << 7);
}

// The position of the first `byte`, or npos. Sources are megabytes, and the C library of some
// systems searches a byte at a time, so this goes a word at a time.
size_t find_byte(std::string_view text, char byte);
// The position of the first `word`, or npos.
size_t find_text(std::string_view text, std::string_view word);

// Both remove blanks and tabs.
std::string_view trim_left(std::string_view text);
std::string_view trim(std::string_view text);

// Removes the text up to the first `separator`, and that too, and returns the former.
std::string_view take_until(std::string_view& text, char separator);

// Whether a byte of UTF-8 continues a character rather than beginning one.
constexpr bool continues_character(char c) { return (c & 0xC0) == 0x80; }

// The size of the UTF-8 character that `text` begins with, or 0 if its first bytes are none: a byte
// that only continues one, a character cut short, an overlong form, a surrogate, or one past
// U+10FFFF.
size_t utf8_character_size(std::string_view text);

// The text without each blank that stands between two bytes of one character, as where the parser
// joins the tokens of an assembly line, and the tokenizer makes a token of each such byte.
std::string join_split_characters(std::string_view text);

// The value of a text made of digits alone, if it fits 64 bits.
std::optional<uint64_t> parse_digits(std::string_view text);

// The language's to_num: an optional minus sign and the digits after it, wrapping at 64 bits.
int64_t to_num(std::string_view text);

// The entry of a table whose `name` is the given one, or null.
template <typename Entry, size_t kSize>
constexpr const Entry* find_named(const Entry (&table)[kSize], std::string_view name) {
  for (const Entry& entry : table) {
    if (same_text(entry.name, name)) return &entry;
  }
  return nullptr;
}

// Joins texts and integers into a message.
template <typename... Pieces>
std::string concat(const Pieces&... pieces) {
  std::string text;
  const auto append = [&text]<typename Piece>(const Piece& piece) {
    if constexpr (std::integral<Piece>) {
      text += std::to_string(piece);
    } else {
      text += piece;
    }
  };
  (append(pieces), ...);
  return text;
}

}  // namespace orvik::native
