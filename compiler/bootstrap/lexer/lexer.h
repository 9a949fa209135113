// Turns a script into tokens, one at a time and with no look-ahead.
//
// A line end is not a token. Lines reach the translator only as indents and dedents, which come
// from comparing each line's width with a stack of the open levels.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvik::bootstrap {

// Diagnostics print these numbers as type=: docs/errors.md says what each means, and
// tests/compiler/bootstrap/errors_test.cpp expects some of them.
enum class Token { kWord = 1, kNumber, kString, kOperator, kEnd, kIndent, kDedent };
static_assert(static_cast<int>(Token::kDedent) == 7);

class Lexer {
 public:
  struct Level {
    size_t width = 0;
    // Opened by a line that continues a bracket. It is no block, so it closes without a dedent.
    bool continuation = false;
  };
  using Levels = std::vector<Level>;

  // Makes the first token current. `source` must outlive the lexer and the texts that it hands out.
  explicit Lexer(std::string_view source);

  void scan();

  // The current token. Its text is empty for an indent, a dedent and the end.
  Token kind() const { return gtype_; }
  std::string_view text() const { return gtok_; }
  bool at(Token kind) const { return gtype_ == kind; }
  bool at(std::string_view text) const { return gtok_ == text; }
  bool at_layout() const { return at(Token::kIndent) || at(Token::kDedent); }
  // Whether the current token has text and stands on the line of the token before it.
  bool continues_line() const { return !gtok_.empty() && !first_on_line_; }

  // Moves past the current token if it is the wanted one.
  template <typename KindOrText>
  bool accept(const KindOrText& wanted) {
    if (!at(wanted)) return false;
    scan();
    return true;
  }

  // Moves past the current token, whatever it is, and returns its text.
  std::string_view take();

  // Moves past an indent that opens no block, if one stands here. No dedent will answer it.
  bool skip_indent();
  // Moves past the indents and dedents inside a bracket, in a way that opens and closes no block.
  void mi_skip_layout();

  // Moves into the indented block that begins here, if one does.
  bool enter_indented_block();

  // The open levels. When the current token is an indent or a dedent, it has already counted.
  const Levels& levels() const { return gindstack_; }
  size_t top_ind() const { return gindstack_.back().width; }
  // Takes back what the lines between two braces did to the levels.
  void restore_levels(Levels levels) { gindstack_ = std::move(levels); }

  // Where the current token ends: its line from 1, and the number of characters before that place.
  int line() const { return line_; }
  // The line of the last token with text before the current one.
  int previous_line() const { return gtok_.empty() ? text_line_ : previous_text_line_; }
  size_t position() const;

 private:
  bool scan_indentation();
  bool scan_dedent();
  void close_continuations();
  void advance(std::string_view passed);
  void set_token(Token kind, std::string_view text = {});
  std::string_view rest() const { return gsrc_.substr(gpos_); }

  std::string_view gsrc_;
  size_t gpos_ = 0;  // In bytes.
  int line_ = 1;

  Token gtype_ = Token::kEnd;
  std::string_view gtok_;
  bool first_on_line_ = true;
  int text_line_ = 1;  // Of the last token with text, which may be the current one.
  int previous_text_line_ = 1;

  bool gprev_nl_ = true;  // The next token with text begins a line.
  Levels gindstack_ = {Level{}};
  size_t gded_target_ = 0;  // The width of the current line.
  bool gded_pending_ = false;
  Level last_closed_;
};

}  // namespace orvik::bootstrap
