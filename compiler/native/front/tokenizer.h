// Source text to tokens. Indentation becomes "{" and "}" tokens here, so the parser knows only one
// block syntax. The tokenizer never fails: a byte that it does not know is an operator.
#pragma once

#include <cstdint>
#include <forward_list>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/native/common/names.h"

namespace orvik::native {

enum class TokenKind : uint32_t {
  kIdentifier,
  kKeyword,
  kNumber,
  kString,
  kOperator,
  kNewline,
  kEnd
};

struct Token {
  NameId name : 28;  // The text. That of a string literal is equal to no other token's.
  TokenKind kind : 4;
};

// Refers to the source text, which must outlive it.
struct TokenList {
  std::vector<Token> tokens;        // Ends with kEnd; never has a newline first, or two in a row.
  std::vector<uint32_t> line_ends;  // For each line feed, how many tokens come up to it.
  NameTable names;
  std::forward_list<std::string> decoded_strings;  // The literals that hold escapes.
  // A character of more than one byte outside a string or a comment is a token for each byte, and
  // a message quotes it whole. By their first token.
  struct Character {
    uint32_t first_token;
    std::string_view text;
  };
  std::vector<Character> characters;

  // The character that the token at `index` is a byte of, or an empty text.
  std::string_view character_at(size_t index) const;
};

TokenList lex_tokenize(std::string_view source);

std::string_view without_byte_order_mark(std::string_view text);

}  // namespace orvik::native
