#include "compiler/native/front/token_cursor.h"

#include "compiler/native/common/error.h"
#include "compiler/native/common/text.h"

namespace orvik::native {

uint32_t TokenCursor::last_line() {
  const std::vector<uint32_t>& ends = list_.line_ends;
  while (lines_passed_ < ends.size() && ends[lines_passed_] < token_pos()) ++lines_passed_;
  return static_cast<uint32_t>(lines_passed_ + 1);
}

bool TokenCursor::continues_character() const {
  // A character's first byte never continues one, so only a lone continuing byte needs the search.
  const std::string_view text = cur_text();
  return text.size() == 1 && native::continues_character(text[0]) &&
         !list_.character_at(token_pos()).empty();
}

void TokenCursor::expect(Word word) {
  if (accept(word)) return;
  fail_expected(concat(is_keyword(word.id) ? "keyword '" : "'", text(word.id), "'"));
}

NameId TokenCursor::expect_name() {
  if (!at_name()) fail_expected("a name");
  return advance();
}

void TokenCursor::syntax_error(const std::string& message) const {
  const auto line_end = std::ranges::upper_bound(list_.line_ends, token_pos());
  throw CompileError(ExitCode::kInvalidProgram, message,
                     static_cast<uint32_t>(line_end - list_.line_ends.begin() + 1));
}

void TokenCursor::fail_expected(std::string_view wanted) const {
  syntax_error(concat("expected ", wanted, " but got ", quoted_token()));
}

void TokenCursor::fail_statement() const {
  syntax_error("unexpected statement starting at " + quoted_token());
}

// The whole token, even a string of several lines: report() writes its line breaks as escapes. And
// of a character that is a token for each byte, the whole character.
std::string TokenCursor::quoted_token() const {
  const std::string_view character = list_.character_at(token_pos());
  return quoted(character.empty() ? cur_text() : character);
}

}  // namespace orvik::native
