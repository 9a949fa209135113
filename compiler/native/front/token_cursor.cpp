#include "compiler/native/front/token_cursor.h"

#include "compiler/native/common/error.h"

namespace orvik::native {

void TokenCursor::expect(Word word) {
  if (accept(word)) return;
  fail_expected(concat(is_keyword(word.id) ? "keyword '" : "'", text(word.id), "'"));
}

NameId TokenCursor::expect_name() {
  if (!at_name()) fail_expected("a name");
  return advance();
}

void TokenCursor::syntax_error(const std::string& message) const {
  throw CompileError(ExitCode::kInvalidProgram, message, current_->line);
}

void TokenCursor::fail_expected(std::string_view wanted) const {
  syntax_error(concat("expected ", wanted, " but got ", quoted_token()));
}

void TokenCursor::fail_statement() const {
  syntax_error("unexpected statement starting at " + quoted_token());
}

// A message is one line, even if the token is a string of several.
std::string TokenCursor::quoted_token() const {
  return concat("'", cur_text().substr(0, cur_text().find_first_of("\r\n")), "'");
}

}  // namespace orvik::native
