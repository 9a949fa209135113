// The three forms of a block, and the choice of a statement by its first token.
#include <algorithm>
#include <utility>

#include "compiler/bootstrap/translate/statement_translator.h"

namespace orvik::bootstrap {

// A script may stand in braces or be indented as a whole, and then go on at the margin.
void StatementTranslator::gen_program() {
  while (!tokens_.exhausted()) {
    if (at_brace_block()) {
      gen_brace_block();
    } else {
      tokens_.accept(Token::kIndent);
      gen_indented_block();
    }
  }
}

// block = "{" {statement} "}" | indent {statement} dedent | statement on the header's line
void StatementTranslator::gen_block() {
  const Tokens::Nested nested(tokens_);
  const bool outer_is_one_line = std::exchange(in_one_line_block_, false);
  if (at_brace_block()) {
    gen_brace_block();
  } else if (context_.source.empty_blocks.contains(tokens_.previous_line()) &&
             tokens_.at(Token::kIndent)) {
    // Lines deeper than a header whose braces on the lines below hold nothing.
    unexpected_indent();
  } else if (tokens_.enter_indented_block()) {
    // Braces on the line below, deeper than the header, are all that the block holds.
    if (at_brace_block()) {
      gen_brace_block();
      if (!tokens_.exhausted() && !tokens_.at(Token::kDedent) && !tokens_.at("}")) {
        unexpected_indent();
      }
    }
    gen_indented_block();
  } else if (tokens_.continues_line() && !tokens_.at("}") && !tokens_.failed()) {
    in_one_line_block_ = true;
    gen_stmt();
  } else if (!tokens_.failed()) {
    gen_missing_block();
  }
  in_one_line_block_ = outer_is_one_line;
}

// A header with nothing after it, where the braces of an empty block may have been.
void StatementTranslator::gen_missing_block() {
  const IndentedText& source = context_.source;
  const int header = tokens_.previous_line();
  if (source.empty_blocks.contains(header)) return;
  if (source.bodies_left_of_header.contains(header)) {
    tokens_.error_before("语句块在块头左边：大括号里的行至少要与块头对齐");
  } else {
    tokens_.error_before(kNoBlock);
  }
}

// A "{" that follows a "}" on a line of its own would otherwise join the block before it.
bool StatementTranslator::at_brace_block() const {
  return tokens_.at("{") && !context_.source.blocks_without_header.contains(tokens_.line());
}

// A block as the inside of a C block, whose "{" has been emitted.
void StatementTranslator::gen_c_block(Body::Block kind) {
  body_.open_block(kind);
  gen_rest_of_c_block();
}

// The same, when the C block has been opened in order to declare a variable in it.
void StatementTranslator::gen_rest_of_c_block() {
  gen_block();
  body_.close_block();
  out("}\n");
}

void StatementTranslator::gen_brace_block() {
  Lexer::Levels outside = tokens_.levels();
  tokens_.scan();
  while (!tokens_.exhausted() && !tokens_.at("}"))
    tokens_.at_layout() ? tokens_.scan() : gen_stmt();
  close_brace(std::move(outside));
}

// Whatever the indentation between two braces, it has no bearing on the lines after them.
void StatementTranslator::close_brace(Lexer::Levels outside) {
  if (!tokens_.at("}")) return;
  tokens_.restore_levels(std::move(outside));
  tokens_.scan();
}

void StatementTranslator::gen_indented_block() {
  while (!tokens_.exhausted() && !tokens_.accept(Token::kDedent)) gen_stmt();
}

// No line end separates statements: the next one begins at whatever token follows.
void StatementTranslator::gen_stmt() {
  using Self = StatementTranslator;
  struct Statement {
    std::string_view keyword;
    void (Self::*translate)();
  };
  static constexpr Statement kStatements[] = {
      {"var", &Self::gen_var},           {"set", &Self::gen_set},
      {"global", &Self::gen_global},     {"nonlocal", &Self::gen_nonlocal},
      {"print", &Self::gen_print},       {"def", &Self::gen_def},
      {"return", &Self::gen_return},     {"if", &Self::gen_if},
      {"elif", &Self::gen_stray_clause}, {"elseif", &Self::gen_stray_clause},
      {"else", &Self::gen_stray_clause}, {"while", &Self::gen_while},
      {"for", &Self::gen_for},           {"each", &Self::gen_for},
      {"repeat", &Self::gen_repeat},     {"break", &Self::gen_jump},
      {"continue", &Self::gen_jump},     {"try", &Self::gen_try},
      {"raise", &Self::gen_raise},       {"exception", &Self::gen_exception},
      {"match", &Self::gen_match},       {"switch", &Self::gen_match},
      {"enum", &Self::gen_enum},         {"struct", &Self::gen_struct},
      {"class", &Self::gen_class},
  };

  const Statement* statement = std::ranges::find(kStatements, tokens_.text(), &Statement::keyword);
  if (statement != std::end(kStatements)) return (this->*statement->translate)();
  if (tokens_.at(Token::kWord)) return gen_expression_statement();

  // A dedent never gets here, because every kind of block takes it first.
  const int kind = static_cast<int>(tokens_.kind());
  if (tokens_.at("{")) {
    tokens_.error("语句块缺少块头：{ 要跟在 if、for、def 等块头之后，在它的行尾或下一行");
  } else if (tokens_.at(Token::kIndent)) {
    unexpected_indent();
  } else {
    tokens_.error("无法识别的语句 [", tokens_.text(), "] type=", kind, " pos=", tokens_.position());
  }
}

// A line deeper than the block it stands in.
void StatementTranslator::unexpected_indent() {
  std::string widths;
  for (const Lexer::Level& level : tokens_.levels()) append(widths, level.width, '|');
  tokens_.error("意外的缩进开始 pos=", tokens_.position(), " tok=[", tokens_.text(),
                "] type=", static_cast<int>(tokens_.kind()), " ind=", widths);
}

}  // namespace orvik::bootstrap
