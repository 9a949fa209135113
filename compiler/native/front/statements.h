// The statement parser, which lowers all control flow to labels and jumps. Blocks open no scope.
#pragma once

#include <span>
#include <vector>

#include "compiler/native/front/declarations.h"
#include "compiler/native/front/expressions.h"

namespace orvik::native {

class StatementParser {
 public:
  StatementParser(TokenCursor& cursor, RowWriter& rows, Symbols& symbols)
      : cursor_(cursor),
        rows_(rows),
        symbols_(symbols),
        expressions_(cursor, rows, symbols),
        declarations_(cursor, symbols, expressions_, *this) {}

  void parse_top_level();
  void parse_statement();
  void parse_function_body(std::string_view name, std::span<const Operand> parameters);

 private:
  struct Loop {
    IrLabel break_target;
    IrLabel continue_target;
  };

  // A rule that starts with a keyword is entered just after it.
  void parse_block();
  void parse_var();
  void parse_assignment();
  void parse_expression_statement();
  void parse_aug_assignment();
  void parse_return();
  void parse_print();
  void parse_if();
  void parse_while();
  void parse_for_in();
  void parse_loop_body(const Loop& loop);
  void parse_loop_exit();
  void parse_match();
  void parse_case(const Operand& subject, IrLabel done);
  void parse_asm_block();
  void parse_asm_line();

  void parse_branch(const Operand& condition, IrLabel next, IrLabel done);
  bool at_assignment() const;
  void require_assignable(const Place& place) const;

  TokenCursor& cursor_;
  RowWriter& rows_;
  Symbols& symbols_;
  ExpressionParser expressions_;
  DeclarationParser declarations_;
  std::vector<Loop> loops_;
  size_t first_loop_ = 0;  // Of the function being parsed: those before it enclose the function.
};

}  // namespace orvik::native
