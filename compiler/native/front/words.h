// The fixed words of the language. The tokenizer interns them first and in this order, so their
// numbers are known at compile time and `at("while")` compares two integers.
#pragma once

#include <initializer_list>
#include <string_view>

#include "compiler/native/common/names.h"

namespace orvik::native {

// clang-format off
inline constexpr std::string_view kWords[] = {
    // Keywords.
    "var", "set", "def", "return", "if", "else", "elif", "while", "break", "continue", "for", "in",
    "true", "false", "and", "or", "not", "print", "struct", "enum", "new", "match", "case",
    "default", "class", "switch", "asm",
    // Operators.
    "(", ")", "[", "]", "{", "}", ",", ".", ":", "+", "-", "*", "/", "%", "!", "&", "|", "&&", "||",
    "==", "!=", "<", ">", "<=", ">=", "=", "+=", "-=", "*=", "/=", "%=",
    // Names that the parser knows, and the text of the tokens that have none.
    "self", ""};
// clang-format on

struct Word {
  // A text that is not in kWords runs off its end, which does not compile.
  consteval Word(const char* text) {
    while (kWords[id] != text) ++id;
  }

  NameId id = 0;
};

constexpr bool is_keyword(NameId name) {
  constexpr Word kLastKeyword = "asm";
  return name <= kLastKeyword.id;
}

// A set of words, one bit each.
class WordSet {
 public:
  consteval WordSet(std::initializer_list<Word> words) {
    for (const Word word : words) bits_ |= uint64_t{1} << word.id;
  }

  constexpr bool contains(NameId name) const {
    return name < std::size(kWords) && (bits_ >> name & 1);
  }

 private:
  static_assert(std::size(kWords) <= 64);
  uint64_t bits_ = 0;
};

constexpr WordSet kOpeningBrackets = {"(", "[", "{"};
constexpr WordSet kClosingBrackets = {")", "]", "}"};

}  // namespace orvik::native
