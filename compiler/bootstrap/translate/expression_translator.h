// Translates expressions by recursive descent. Every operator, call and suffix becomes a call of
// the runtime, so the C text needs no parentheses of its own.
//
//   operators.cpp   the levels of precedence
//   primaries.cpp   literals and names
//   calls.cpp       calls, and the chain of suffixes behind a name
//
// Each function begins at the first token of its rule and ends on the first token after it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compiler/bootstrap/translate/body.h"
#include "compiler/bootstrap/translate/context.h"
#include "compiler/bootstrap/translate/expression.h"

namespace orvik::bootstrap {

constexpr bool names_self(std::string_view word) { return word == "self" || word == "this"; }

// The runtime function behind an infix operator, or the empty text for any other token.
std::string_view operator_function(std::string_view spelling);

class ExpressionTranslator {
 public:
  ExpressionTranslator(Context& context, const Body& body)
      : context_(context), tokens_(context.tokens), body_(body) {}

  Expression parse_expr();

 private:
  // C text to put around other text. A chain of any length collects these and is joined once.
  struct Wrapping {
    std::string before;
    std::string after;
  };
  static std::string wrap(std::string_view inner, const std::vector<Wrapping>& wrappings);

  // operators.cpp
  Expression parse_infix(int level);
  Expression parse_unary();

  // primaries.cpp
  Expression parse_primary();
  Expression parse_word();
  Expression parse_dict();
  Expression parse_array();
  Expression parse_name();
  Expression plain_name(const std::string& name) const;

  // calls.cpp
  Expressions parse_arguments();
  std::string parse_call(const std::string& name, int line);
  std::string parse_new();
  std::string parse_super();
  Expression parse_suffixes(Expression base);
  Wrapping parse_member(Target& target);
  Wrapping parse_subscript(Target& target);
  std::string parse_slice_part();
  std::string call_expr(std::string_view function, std::string_view leading,
                        const Expressions& arguments);
  Wrapping with_arguments(std::string_view function, const Expressions& arguments);

  Context& context_;
  Tokens& tokens_;
  const Body& body_;
};

}  // namespace orvik::bootstrap
