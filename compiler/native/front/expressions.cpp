// Operators, from the loosest to the tightest, and atoms.

#include "compiler/native/front/expressions.h"

#include <utility>

#include "compiler/native/common/text.h"

namespace orvik::native {
namespace {

constexpr WordSet kOrOperators = {"or", "||"};
constexpr WordSet kAndOperators = {"and", "&&"};
constexpr WordSet kNotOperators = {"not", "!"};
constexpr WordSet kComparisonOperators = {"==", "!=", "<", ">", "<=", ">="};
constexpr WordSet kAdditiveOperators = {"+", "-"};
constexpr WordSet kMultiplicativeOperators = {"*", "/", "%"};

// The labels of one `and` or `or` share a number.
IrLabel right_side(IrLabel label) { return {label.number, "_r"}; }
IrLabel when_false(IrLabel label) { return {label.number, "_f"}; }
IrLabel end_of(IrLabel label) { return {label.number, "_e"}; }

bool is_float_literal(std::string_view number) {
  return std::ranges::find(number, '.') != number.end();
}

}  // namespace

Operand ExpressionParser::parse_expression() {
  const TokenCursor::Nesting nesting(cursor_);
  return parse_or_expr();
}

// or = and {("or" | "||") and}
Operand ExpressionParser::parse_or_expr() {
  Operand left = parse_and_expr();
  while (cursor_.at_any(kOrOperators)) {
    cursor_.advance();
    cursor_.skip_newlines();
    const IrLabel label = rows_.new_label();
    const Operand result = rows_.new_temp();
    rows_.ir_emit("JF", left, right_side(label));
    rows_.ir_emit("CN", result, "I", 1);
    rows_.ir_emit("JP", end_of(label));
    rows_.ir_emit("LB", right_side(label));
    finish_logic(result, parse_and_expr(), label);
    left = result;
  }
  return left;
}

// and = not {("and" | "&&") not}
Operand ExpressionParser::parse_and_expr() {
  Operand left = parse_not_expr();
  while (cursor_.at_any(kAndOperators)) {
    cursor_.advance();
    cursor_.skip_newlines();
    const IrLabel label = rows_.new_label();
    const Operand result = rows_.new_temp();
    rows_.ir_emit("JF", left, when_false(label));
    finish_logic(result, parse_not_expr(), label);
    left = result;
  }
  return left;
}

// Once the left side has not decided, the result is the truth of the right side.
void ExpressionParser::finish_logic(const Operand& result, const Operand& right, IrLabel label) {
  rows_.ir_emit("JF", right, when_false(label));
  rows_.ir_emit("CN", result, "I", 1);
  rows_.ir_emit("JP", end_of(label));
  rows_.ir_emit("LB", when_false(label));
  rows_.ir_emit("CN", result, "I", 0);
  rows_.ir_emit("LB", end_of(label));
}

// not = {"not" | "!"} comparison
Operand ExpressionParser::parse_not_expr() {
  size_t count = 0;
  for (; cursor_.at_any(kNotOperators); cursor_.advance()) ++count;
  Operand value = parse_comparison();
  for (; count > 0; --count) value = rows_.emit_value("UN", {}, "not", value);
  return value;
}

// One level of left-associative operators.
Operand ExpressionParser::parse_binary(WordSet operators, auto parse_operand) {
  Operand left = parse_operand();
  while (cursor_.at_any(operators)) {
    const std::string_view op = cursor_.text(cursor_.advance());
    cursor_.skip_newlines();
    const Operand right = parse_operand();
    const bool has_string =
        left.type.kind == StaticType::kString || right.type.kind == StaticType::kString;
    left = has_string && op == "+"
               ? rows_.emit_value("NV", {StaticType::kString}, "str_concat", left, right)
               : rows_.emit_value("BO", result_of(op, left, right), op, left, right);
  }
  return left;
}

// Of arithmetic, as the back end infers it: a division, or any operation on a float, makes a
// float. Comparisons and everything else are left as integers.
StaticType ExpressionParser::result_of(std::string_view op, const Operand& left,
                                       const Operand& right) {
  const bool is_arithmetic = op.size() == 1 && std::string_view("+-*/%").find(op[0]) != op.npos;
  const bool is_float = op == "/" || left.type.is_float() || right.type.is_float();
  return is_arithmetic && is_float ? StaticType{StaticType::kComputedFloat} : StaticType{};
}

// comparison = additive {("==" | "!=" | "<" | ">" | "<=" | ">=") additive}
Operand ExpressionParser::parse_comparison() {
  return parse_binary(kComparisonOperators, [this] { return parse_additive(); });
}

// additive = multiplicative {("+" | "-") multiplicative}
Operand ExpressionParser::parse_additive() {
  return parse_binary(kAdditiveOperators, [this] { return parse_multiplicative(); });
}

// multiplicative = negation {("*" | "/" | "%") negation}
Operand ExpressionParser::parse_multiplicative() {
  return parse_binary(kMultiplicativeOperators, [this] { return parse_negation(); });
}

// negation = {"-"} postfix
Operand ExpressionParser::parse_negation() {
  size_t count = 0;
  while (cursor_.accept("-")) ++count;
  Operand value = load(parse_postfix());
  for (; count > 0; --count) {
    value = rows_.emit_value("UN", result_of("-", value, value), "-", value);
  }
  return value;
}

// atom = literal | new | list | dict | "(" expression ")" | name
Operand ExpressionParser::parse_atom() {
  if (cursor_.at(TokenKind::kIdentifier)) return parse_variable();
  if (const std::optional<Constant> literal = parse_literal()) return rows_.emit_constant(*literal);
  if (cursor_.accept("new")) return parse_new();
  if (cursor_.accept("[")) return parse_list_literal();
  if (cursor_.accept("{")) return parse_dict_literal();
  if (cursor_.accept("(")) {
    const Operand value = parse_expression();
    cursor_.expect(")");
    return value;
  }
  if (!cursor_.at_name()) cursor_.fail_expected("an expression");
  return parse_variable();
}

Operand ExpressionParser::parse_variable() {
  const NameId name = cursor_.expect_name();
  return {name, false, symbols_.static_types[name]};
}

// literal = number | string | "true" | "false"
std::optional<Constant> ExpressionParser::parse_literal() {
  if (cursor_.at(TokenKind::kNumber)) return parse_number();
  if (cursor_.at(TokenKind::kString)) {
    return Constant{StaticType::kString, ir_escape(cursor_.text(cursor_.advance()))};
  }
  if (cursor_.accept("true")) return Constant{StaticType::kBool, "1"};
  if (cursor_.accept("false")) return Constant{StaticType::kBool, "0"};
  return std::nullopt;
}

Constant ExpressionParser::parse_number() {
  const std::string_view text = cursor_.cur_text();
  const bool is_float = is_float_literal(text);
  if (!is_float) {
    // The smallest integer has no positive counterpart.
    const uint64_t limit = uint64_t{INT64_MAX} + cursor_.after("-");
    if (parse_digits(text).value_or(UINT64_MAX) > limit) {
      cursor_.syntax_error(concat("the integer ", text, " does not fit in 64 bits"));
    }
  }
  cursor_.advance();
  return {is_float ? StaticType::kFloat : StaticType::kInt, std::string(text)};
}

// new = "new" name arguments
Operand ExpressionParser::parse_new() {
  const NameId name = cursor_.expect_name();
  if (!symbols_.records.contains(name)) {
    cursor_.syntax_error(concat("unknown type '", cursor_.text(name), "'"));
  }
  const Arguments arguments = parse_arguments();
  const std::vector<Record::Field>& fields = symbols_.records.at(name).fields;
  if (arguments.size() > fields.size()) {
    require_arguments(cursor_.text(name), fields.size(), arguments);
  }
  const Operand object =
      rows_.emit_value("NV", {.kind = StaticType::kObject, .record = name}, "list_new");
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i < arguments.size() && is_converted(fields[i], arguments[i])) {
      const std::string field =
          concat(cursor_.text(name), ".", cursor_.text(fields[i].name), ".", rows_.new_temp().id);
      rows_.ir_emit("CN", field, "F", fields[i].initial.text);
      rows_.ir_emit("ST", field, arguments[i]);
      rows_.emit_value("NV", {}, "list_append", object, field);
      continue;
    }
    const Operand value =
        i < arguments.size() ? arguments[i] : rows_.emit_constant(fields[i].initial);
    rows_.emit_value("NV", {}, "list_append", object, value);
  }
  return object;
}

// A field whose default is a float holds floats, so an integer given for it is converted, and so
// are true and false, which are 1 and 0: the default is stored first into a variable of its own,
// named after the field and numbered as a temporary (Item.price.7), and the argument over it, as
// into a variable that holds floats. Any other argument is stored as it is.
bool ExpressionParser::is_converted(const Record::Field& field, const Operand& argument) {
  return field.initial.kind == StaticType::kFloat &&
         (argument.type.kind == StaticType::kInt || argument.type.kind == StaticType::kBool ||
          argument.type.kind == StaticType::kComputedFloat);
}

// list = "[" [expression {"," expression}] "]"
Operand ExpressionParser::parse_list_literal() {
  Operand list = rows_.emit_value("NV", {StaticType::kList}, "list_new");
  bool first = true;
  cursor_.read_list("]", [&] {
    const Operand item = parse_expression();
    if (std::exchange(first, false)) list.type = StaticType::list_of(item.type);
    rows_.emit_value("NV", {}, "list_append", list, item);
  });
  cursor_.expect("]");
  return list;
}

// dict = "{" [expression ":" expression {"," expression ":" expression}] "}"
Operand ExpressionParser::parse_dict_literal() {
  const Operand dict = rows_.emit_value("NV", {StaticType::kDict}, "dict_new");
  cursor_.read_list("}", [&] {
    const Operand key = parse_expression();
    cursor_.expect(":");
    rows_.emit_value("NV", {}, "dict_store", dict, key, parse_expression());
  });
  cursor_.expect("}");
  return dict;
}

}  // namespace orvik::native
