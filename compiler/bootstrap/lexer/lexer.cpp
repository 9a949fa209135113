#include "compiler/bootstrap/lexer/lexer.h"

#include <algorithm>
#include <utility>

#include "compiler/bootstrap/lexer/lexeme.h"
#include "support/utf8.h"

namespace orvik::bootstrap {
namespace {

std::string_view operator_text(std::string_view spelling) {
  if (spelling == "||") return "or";
  if (spelling == "&&") return "and";
  return spelling;
}

}  // namespace

Lexer::Lexer(std::string_view source) : gsrc_(source) {
  if (!scan_indentation()) scan();
}

void Lexer::scan() {
  if (gded_pending_ && scan_dedent()) return;
  while (!rest().empty()) {
    const auto [kind, text] = first_lexeme(rest());
    advance(text);
    switch (kind) {
      case Lexeme::kWord: return set_token(Token::kWord, text);
      case Lexeme::kNumber: return set_token(Token::kNumber, text);
      case Lexeme::kString: return set_token(Token::kString, text);
      case Lexeme::kOperator: return set_token(Token::kOperator, operator_text(text));
      case Lexeme::kLineBreak:
        if (scan_indentation()) return;
        break;
      case Lexeme::kBlanks:
      case Lexeme::kComment: break;
    }
  }
  set_token(Token::kEnd);
}

// At the start of a line: makes an indent or a dedent if the line calls for one.
bool Lexer::scan_indentation() {
  gprev_nl_ = true;
  const size_t width = mi_lead(rest());
  if (width > 0) advance(first_lexeme(rest()).text);
  if (rest().empty()) return false;
  const Lexeme::Kind first = first_lexeme(rest()).kind;
  if (first == Lexeme::kComment || (first == Lexeme::kLineBreak && width == 0)) return false;

  gded_target_ = width;
  close_continuations();
  if (width <= top_ind()) return scan_dedent();
  gindstack_.push_back({.width = width});
  set_token(Token::kIndent);
  return true;
}

// Closes one block if the current line is narrower than it.
bool Lexer::scan_dedent() {
  gded_pending_ = gded_target_ < top_ind();
  if (!gded_pending_) return false;
  last_closed_ = gindstack_.back();
  gindstack_.pop_back();
  close_continuations();
  set_token(Token::kDedent);
  return true;
}

void Lexer::close_continuations() {
  while (gindstack_.back().continuation && gded_target_ < top_ind()) gindstack_.pop_back();
}

void Lexer::advance(std::string_view passed) {
  gpos_ += passed.size();
  line_ += static_cast<int>(std::count(passed.begin(), passed.end(), '\n'));
}

void Lexer::set_token(Token kind, std::string_view text) {
  gtype_ = kind;
  gtok_ = text;
  if (text.empty()) return;
  first_on_line_ = std::exchange(gprev_nl_, false);
  previous_text_line_ = std::exchange(text_line_, line_);
}

std::string_view Lexer::take() {
  const std::string_view text = gtok_;
  scan();
  return text;
}

bool Lexer::skip_indent() {
  if (at(Token::kIndent)) gindstack_.back().continuation = true;
  return accept(Token::kIndent);
}

void Lexer::mi_skip_layout() {
  while (at_layout()) {
    if (skip_indent()) continue;
    // The line stands to the left of its statement, whose block stays open.
    gindstack_.push_back(last_closed_);
    gded_pending_ = false;
    scan();
  }
}

bool Lexer::enter_indented_block() {
  if (accept(Token::kIndent)) return true;
  // A body that lines up with the last line of its header gets no indent of its own.
  return !gtok_.empty() && first_on_line_ && std::exchange(gindstack_.back().continuation, false);
}

size_t Lexer::position() const {
  const std::string_view read = gsrc_.substr(0, gpos_);
  return gpos_ - std::count_if(read.begin(), read.end(), is_utf8_continuation);
}

}  // namespace orvik::bootstrap
