// The smallest pieces of a script. Everything that must tell code from strings and comments cuts
// the text here, so that the lexer and the passes before it cannot disagree.
#pragma once

#include <string_view>

namespace orvik::bootstrap {

// How deep blocks and expressions may nest. It bounds the recursion of the translator.
inline constexpr int kMaxNesting = 200;

struct Lexeme {
  enum Kind { kBlanks, kLineBreak, kComment, kWord, kNumber, kString, kOperator };
  Kind kind;
  std::string_view text;
};

// The lexeme that `text` begins with. `text` must not be empty.
Lexeme first_lexeme(std::string_view text);

// The width of the blanks and tabs that `line` begins with. A tab counts as four blanks.
size_t mi_lead(std::string_view line);

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
constexpr bool mi_is_word(char c) { return is_alpha(c) || is_digit(c); }

}  // namespace orvik::bootstrap
