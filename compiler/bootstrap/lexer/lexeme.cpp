#include "compiler/bootstrap/lexer/lexeme.h"

#include <algorithm>

#include "support/utf8.h"

namespace orvik::bootstrap {
namespace {

constexpr size_t kTabWidth = 4;
constexpr std::string_view kLongOperators[] = {"==", "!=", "<=", ">=", "||", "&&",
                                               "+=", "-=", "*=", "/=", "%=", "->"};

constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The first character of `text`, and those after it that `belongs` accepts.
template <typename Predicate>
std::string_view run_of(std::string_view text, Predicate belongs) {
  return {text.begin(), std::find_if_not(text.begin() + 1, text.end(), belongs)};
}

// A string without its closing quote runs to the end of the text.
std::string_view string_literal(std::string_view text) {
  size_t last = 1;
  while (last < text.size() && text[last] != text[0]) last += text[last] == '\\' ? 2 : 1;
  return text.substr(0, last + 1);
}

}  // namespace

Lexeme first_lexeme(std::string_view text) {
  const char c = text[0];
  if (is_blank(c)) return {Lexeme::kBlanks, run_of(text, is_blank)};
  if (is_alpha(c)) return {Lexeme::kWord, run_of(text, mi_is_word)};
  if (is_digit(c)) {
    return {Lexeme::kNumber, run_of(text, [](char d) { return is_digit(d) || d == '.'; })};
  }
  if (c == '\n' || c == '\r') return {Lexeme::kLineBreak, text.substr(0, 1)};
  if (c == '"' || c == '\'') return {Lexeme::kString, string_literal(text)};
  if (c == '#' || text.starts_with("//")) {
    return {Lexeme::kComment, text.substr(0, text.find('\n'))};
  }
  for (const std::string_view spelling : kLongOperators) {
    if (text.starts_with(spelling)) return {Lexeme::kOperator, text.substr(0, spelling.size())};
  }
  return {Lexeme::kOperator, run_of(text, is_utf8_continuation)};
}

size_t mi_lead(std::string_view line) {
  size_t width = 0;
  for (const char c : line) {
    if (!is_blank(c)) break;
    width += c == '\t' ? kTabWidth : 1;
  }
  return width;
}

}  // namespace orvik::bootstrap
