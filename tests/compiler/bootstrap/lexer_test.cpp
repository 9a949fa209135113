/*
 * Checks the lexer by writing its tokens as one string, with indents and dedents as words, and
 * comparing that with a table.
 */
#include "compiler/bootstrap/lexer/lexer.h"

#include <gtest/gtest.h>

#include "tests/compiler/bootstrap/fixture.h"

namespace orvik::bootstrap {
namespace {

// The tokens with a blank between two, an indent as IND and a dedent as DED.
std::string tokens_of(std::string_view source) {
  std::string out;
  // A new Lexer already stands on its first token, so scan() comes after the token is written.
  for (Lexer lexer(source); !lexer.at(Token::kEnd); lexer.scan()) {
    if (!out.empty()) out += ' ';
    out += lexer.at(Token::kIndent) ? "IND" : lexer.at(Token::kDedent) ? "DED" : lexer.text();
  }
  return out;
}

// Operators take the longest match from the left, so === gives == and =. An unclosed string runs
// to the end of the text.
TEST(Lexer, CutsALineIntoTokens) {
  const Case cases[] = {
      {"1.2.3 .5 10px _a1", "1.2.3 . 5 10 px _a1"},       {"a||b&&c|d", "a or b and c | d"},
      {"=== -> -= -- >> **", "== = -> -= - - > > * *"},   {"a//b\nc # d\ne", "a c e"},
      {R"('"#' "\"//" "open\)", R"('"#' "\"//" "open\)"}, {"a好b", "a 好 b"},
  };
  for (const auto& [source, tokens] : cases) EXPECT_EQ(tokens_of(source), tokens);
}

// A tab counts as four blanks here. A dedent to a depth that was never opened falls back to the
// one below: d at 2 closes both 8 and 4, and e, also at 2, then gives an indent. Blocks open at
// the end get no dedent.
TEST(Lexer, TurnsIndentationIntoTokens) {
  const Case cases[] = {
      {"\n# only comments\n   ", ""},
      {"  a\nb", "IND a DED b"},
      {"a\n    b\n        c\nd", "a IND b IND c DED DED d"},
      {"a\n    b\n        c\n  d\n  e", "a IND b IND c DED DED d IND e"},
      {"a\r\n\tb\r\n\r\n  // note\r\n    c\r\n", "a IND b c"},
      {"a\n    b\n  \n    c", "a IND b DED IND c"},
      {"a '\n    b' c\nd", "a '\n    b' c d"},
  };
  for (const auto& [source, tokens] : cases) EXPECT_EQ(tokens_of(source), tokens) << source;
}

}  // namespace
}  // namespace orvik::bootstrap
