// Functions, structs, classes and enums. Each rule is entered just after its keyword.
#pragma once

#include <string_view>
#include <vector>

#include "compiler/native/front/expressions.h"

namespace orvik::native {

class StatementParser;

class DeclarationParser {
 public:
  DeclarationParser(TokenCursor& cursor, Symbols& symbols, ExpressionParser& expressions,
                    StatementParser& statements)
      : cursor_(cursor), symbols_(symbols), expressions_(expressions), statements_(statements) {}

  void parse_def();
  void parse_struct();
  void parse_class();
  void parse_enum();

 private:
  void parse_method(NameId class_name);
  void parse_function(std::string_view name, std::vector<Operand> parameters);
  Record::Field parse_field();
  Constant parse_constant(std::string_view purpose);
  std::optional<Constant> parse_signed_literal();

  TokenCursor& cursor_;
  Symbols& symbols_;
  ExpressionParser& expressions_;
  StatementParser& statements_;
};

}  // namespace orvik::native
