// Translates the statements of one body into C as it reads them. A function, a closure or a method
// inside it gets a Body and a translator of its own.
//
//   blocks.cpp        blocks, and the table of statement keywords
//   assignments.cpp   var, set, global, nonlocal, print and expression statements
//   functions.cpp     def and return
//   control_flow.cpp  if, while, for, repeat, break and continue
//   exceptions.cpp    try, raise and exception
//   match.cpp         match and switch
//   types.cpp         enum, struct and class
//
// Each statement begins at its keyword and ends on the first token after it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/bootstrap/translate/body.h"
#include "compiler/bootstrap/translate/context.h"
#include "compiler/bootstrap/translate/expression_translator.h"

namespace orvik::bootstrap {

// For a header that nothing follows. Taking it for an empty block would run the next line once,
// after the loop or always.
inline constexpr std::string_view kNoBlock =
    "缺少语句块：写在同一行、缩进的下一行，或用 { } 表示空块";

class StatementTranslator {
 public:
  StatementTranslator(Context& context, Body& body)
      : context_(context), tokens_(context.tokens), program_(context.program), body_(body) {}

  void gen_program();

 private:
  struct FunctionHead {
    std::string_view name;
    std::vector<std::string_view> parameters;
  };

  // The C text that a class or a struct collects from its body.
  struct Members {
    std::string method_entries;
    std::string field_defaults;
  };

  template <typename... Pieces>
  void out(const Pieces&... pieces) {
    body_.out(pieces...);
  }
  std::string parse_expr() { return ExpressionTranslator(context_, body_).parse_expr().code; }

  // blocks.cpp
  void gen_block();
  void gen_missing_block();
  bool at_brace_block() const;
  void gen_c_block(Body::Block kind = Body::kPlainBlock);
  void gen_rest_of_c_block();
  void gen_brace_block();
  void gen_indented_block();
  void gen_stmt();
  void unexpected_indent();
  void close_brace(Lexer::Levels outside);

  // assignments.cpp
  void gen_var();
  void gen_set();
  void gen_global();
  void gen_nonlocal();
  void gen_print();
  void gen_expression_statement();
  void declare(std::string_view name, std::string_view value);
  void store(const Expression& place, std::string_view value);
  std::optional<std::string_view> parse_outer_assignment();

  // functions.cpp
  void gen_def();
  void gen_function(const FunctionHead& head);
  void gen_closure(const FunctionHead& head);
  void gen_return();
  std::optional<FunctionHead> parse_function_head(std::string_view missing_name);
  std::string finish_function(Body& body);

  // control_flow.cpp
  void gen_if();
  void gen_stray_clause();
  void gen_while();
  void gen_jump();
  void gen_for();
  void gen_repeat();
  void gen_condition(std::string_view keyword, Body::Block kind = Body::kPlainBlock);
  void gen_loop_setup(std::string_view variable, const std::string& setup);

  // exceptions.cpp
  void gen_try();
  bool gen_catch(bool is_first);
  void gen_raise();
  void gen_exception();
  void leave_tries(int count);

  // match.cpp
  void gen_match();
  bool gen_arms(const std::string& subject, size_t sw_ind);
  void gen_case(const std::string& subject);

  // types.cpp
  void gen_enum();
  bool gen_enum_members(std::string_view type, bool in_braces);
  void gen_struct();
  void gen_class();
  bool gen_method(std::string_view class_name, Members& members);
  void parse_field_default(std::string_view field, Members& members);
  void gen_class_record(std::string_view name, std::string_view base, const Members& members);
  bool require_top_level();

  Context& context_;
  Tokens& tokens_;
  Program& program_;
  Body& body_;
  bool in_one_line_block_ = false;
};

}  // namespace orvik::bootstrap
