// The expression parser. Each rule writes the rows that compute its value and returns the operand
// that holds it. Operators and atoms are in expressions.cpp; calls, members and indexes in
// postfix.cpp.
#pragma once

#include <optional>
#include <vector>

#include "compiler/native/front/row_writer.h"
#include "compiler/native/front/symbols.h"
#include "compiler/native/front/token_cursor.h"

namespace orvik::native {

// A postfix expression whose last step is still to be taken, because only what follows it tells
// whether it is read or assigned to.
struct Place {
  enum Kind : uint8_t { kOperand, kElement, kField };

  Kind kind = kOperand;
  Operand base;
  Operand key = {};  // Of an element.
  int field = 0;
};

class ExpressionParser {
 public:
  ExpressionParser(TokenCursor& cursor, RowWriter& rows, Symbols& symbols)
      : cursor_(cursor), rows_(rows), symbols_(symbols) {}

  Operand parse_expression();
  Operand parse_variable();
  Place parse_postfix();
  Place parse_member(const Operand& object);
  Place parse_index(const Operand& base);

  // A number, a string, `true` or `false`, if one stands here.
  std::optional<Constant> parse_literal();
  // The `.member` after the name of an enum.
  int64_t parse_enum_member(NameId enum_name);

  Operand load(const Place& place);
  void store(const Place& place, const Operand& value);

 private:
  using Arguments = std::vector<Operand>;

  Operand parse_or_expr();
  Operand parse_and_expr();
  Operand parse_not_expr();
  Operand parse_comparison();
  Operand parse_additive();
  Operand parse_multiplicative();
  Operand parse_negation();
  Operand parse_atom();
  Operand parse_new();
  static bool is_converted(const Record::Field& field, const Operand& argument);
  static StaticType result_of(std::string_view op, const Operand& left, const Operand& right);
  Operand parse_list_literal();
  Operand parse_dict_literal();
  Constant parse_number();
  Operand parse_binary(WordSet operators, auto parse_operand);
  void finish_logic(const Operand& result, const Operand& right, IrLabel label);

  Arguments parse_arguments();
  Operand parse_call(const Operand& callee);
  Operand parse_method_call(const Operand& object, NameId method);
  Operand emit_range(const Operand& count);
  void require_arguments(std::string_view callee, size_t wanted, const Arguments& given) const;

  TokenCursor& cursor_;
  RowWriter& rows_;
  Symbols& symbols_;
};

}  // namespace orvik::native
