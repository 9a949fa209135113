// The statements that move values.
#include "compiler/bootstrap/translate/c_text.h"
#include "compiler/bootstrap/translate/statement_translator.h"

namespace orvik::bootstrap {
namespace {

// The `Obj *` in a value. Only the receiver is known to be an instance.
std::string object_in(std::string_view value) {
  return value == kSelfValue ? concat(value, ".o") : concat("rt_as_obj(", value, ')');
}

}  // namespace

// var = "var" name ["=" expression]
void StatementTranslator::gen_var() {
  tokens_.scan();
  const std::string_view name = tokens_.take_name();
  declare(name, tokens_.accept("=") ? parse_expr() : std::string(kNullValue));
}

// A new variable: a local inside a function, and otherwise a global.
void StatementTranslator::declare(std::string_view name, std::string_view value) {
  if (body_.has_locals()) return body_.declare_local(name, value);
  program_.gvars.add(name);
  out(global_ref(name), " = ", value, ";\n");
}

// set = "set" name ["[" expression "]" | "." attribute] "=" expression
void StatementTranslator::gen_set() {
  tokens_.scan();
  const std::string name(tokens_.take_name());
  const bool is_self = names_self(name);
  Expression place{is_self ? std::string(kSelfValue) : body_.var_ref(name)};
  if (tokens_.accept("[")) {
    place.target = {.kind = Target::kElement, .base = place.code, .key = parse_expr()};
    tokens_.expect_op("]");
    tokens_.expect_op("=");
    store(place, parse_expr());
  } else if (tokens_.accept(".")) {
    const std::string_view attribute = tokens_.take_name();
    tokens_.expect_op("=");
    out(set_field(is_self ? kSelfObject : object_in(place.code), attribute, parse_expr()));
  } else {
    if (!tokens_.require("=", "set 缺 =")) throw Diagnostics::Abandoned();
    if (!is_self) place.target = {.kind = Target::kVariable, .key = name};
    store(place, parse_expr());
  }
  if (!body_.has_locals()) program_.gvars.add(name);
}

// The `["set"] name "="` after `global` or `nonlocal`. Without the "=" they do nothing.
std::optional<std::string_view> StatementTranslator::parse_outer_assignment() {
  tokens_.scan();
  tokens_.accept("set");
  const std::string_view name = tokens_.take_name();
  if (!tokens_.accept("=")) return std::nullopt;
  return name;
}

// global = "global" ["set"] name ["=" expression]
void StatementTranslator::gen_global() {
  const auto name = parse_outer_assignment();
  if (!name) return;
  out(global_ref(*name), " = ", parse_expr(), ";\n");
  program_.gvars.add(*name);
}

// nonlocal = "nonlocal" ["set"] name ["=" expression]
void StatementTranslator::gen_nonlocal() {
  const auto name = parse_outer_assignment();
  if (!name) return;
  out(captured_ref(*name), " = ", parse_expr(), ";\n");
  if (!body_.captures().contains(*name)) tokens_.error("nonlocal 只能指向外层局部：", *name);
}

// print = "print" "(" [expression {"," expression}] ")"
void StatementTranslator::gen_print() {
  tokens_.scan();
  tokens_.expect_op("(");
  if (!tokens_.at(")")) {
    out("rt_print_val(", parse_expr(), "); ");
    while (tokens_.accept(",")) out("rt_print_sep(); rt_print_val(", parse_expr(), "); ");
  }
  tokens_.expect_op(")");
  out("rt_print_nl();\n");
}

// statement = expression [("=" | "+=" | "-=" | "*=" | "/=" | "%=") expression]
void StatementTranslator::gen_expression_statement() {
  const Expression left = ExpressionTranslator(context_, body_).parse_expr();
  if (tokens_.accept("=")) return store(left, parse_expr());

  // The comparisons are part of the expression, so any other "?=" here is a compound assignment.
  const std::string_view op = tokens_.text();
  if (!tokens_.at(Token::kOperator) || op.size() != 2 || op[1] != '=') return out(left.code, ";\n");
  tokens_.scan();
  store(left, concat(operator_function(op.substr(0, 1)), '(', left.code, ", ", parse_expr(), ')'));
}

void StatementTranslator::store(const Expression& place, std::string_view value) {
  const auto& [kind, base, key] = place.target;
  switch (kind) {
    case Target::kVariable:
      if (!body_.has_locals()) program_.gvars.add(key);
      return out(place.code, " = ", value, ";\n");
    case Target::kAttribute: return out(set_field(object_in(base), key, value));
    case Target::kElement: return out("rt_arr_set(", base, ", ", key, ", ", value, ");\n");
    case Target::kNone: return tokens_.error("不能赋值的表达式");
  }
}

}  // namespace orvik::bootstrap
