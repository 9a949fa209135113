#include "compiler/bootstrap/translate/tokens.h"

#include "compiler/bootstrap/lexer/lexeme.h"

namespace orvik::bootstrap {

Tokens::Nested::Nested(Tokens& tokens) : tokens_(tokens) {
  if (++tokens.nesting_ <= kMaxNesting) return;
  tokens.error("嵌套过深，最多", kMaxNesting, "层");
  tokens.diagnostics_.give_up(tokens.line());
  throw Diagnostics::Abandoned();
}

// Once an operator is missing, the calls or brackets around the place miss it too: each of them
// would report it again, once for every token that it then takes for its next argument.
void Tokens::expect_op(std::string_view op) {
  if (!at(op) && !(failed() && op == missing_op_)) {
    error("期望 ", op, " 实际 ", text());
    missing_op_ = op;
  }
  scan();
}

std::string_view Tokens::take_name() {
  if (text().empty()) error("缺少名称");
  return take();
}

bool Tokens::require(std::string_view text, std::string_view message) {
  if (accept(text)) return true;
  error(message);
  return false;
}

std::optional<std::string_view> Tokens::require_word(std::string_view message) {
  if (at(Token::kWord)) return take();
  error(message);
  return std::nullopt;
}

void Tokens::mi_skip_angle() {
  if (!accept("<")) return;
  for (size_t depth = 1; depth > 0 && !at(Token::kEnd); scan()) {
    if (at("<")) ++depth;
    if (at(">")) --depth;
  }
}

void Tokens::mi_skip_annot() {
  if (!accept(":")) return;
  while (!at_end_of_type() && !at(",") && !at(")") && !at("->")) skip_piece_of_type();
}

// The body may be empty or stand on the same line, so an indent need not follow.
void Tokens::mi_skip_ret() {
  if (!accept("->")) return;
  while (!at_end_of_type() && continues_line() && !at("return")) skip_piece_of_type();
}

void Tokens::skip_piece_of_type() { at("<") ? mi_skip_angle() : scan(); }

}  // namespace orvik::bootstrap
