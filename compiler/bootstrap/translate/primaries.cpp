// Literals and names.
#include "compiler/bootstrap/translate/c_text.h"
#include "compiler/bootstrap/translate/expression_translator.h"

namespace orvik::bootstrap {

// primary = number | string | word | dict | array | "(" expression ")"
Expression ExpressionTranslator::parse_primary() {
  if (tokens_.at(Token::kNumber)) {
    const std::string_view digits = tokens_.take();
    const bool is_float = digits.find('.') != std::string_view::npos;
    return {concat(is_float ? "v_float(" : "v_int(", digits, ')')};
  }
  if (tokens_.at(Token::kString)) {
    const std::string text = esc_str(tokens_.take());
    return {.code = concat("v_str_lit(", quoted(text), ')'), .string_literal = text};
  }
  if (tokens_.at(Token::kWord)) return parse_word();
  if (tokens_.accept("{")) return parse_dict();
  if (tokens_.accept("[")) return parse_array();
  if (tokens_.accept("(")) {
    Expression inner = parse_expr();
    tokens_.expect_op(")");
    return inner;
  }
  tokens_.error("表达式错误 token=", tokens_.text());
  return {};
}

// word = "true" | "false" | "nil" | "null" | ("range" | "fileexists") "(" expression ")"
//      | name suffixes
//
// runtime/c/c_runtime.h declares rt_range and rt_fileexists, as it does the built-ins of
// builtins.cpp.
Expression ExpressionTranslator::parse_word() {
  if (tokens_.accept("true")) return {"v_bool(1)"};
  if (tokens_.accept("false")) return {"v_bool(0)"};
  if (tokens_.accept("nil") || tokens_.accept("null")) return {std::string(kNullValue)};
  if (tokens_.at("range") || tokens_.at("fileexists")) {
    const std::string_view function = tokens_.take();
    tokens_.expect_op("(");
    const std::string argument = parse_expr().code;
    tokens_.expect_op(")");
    return {concat("rt_", function, '(', argument, ')')};
  }
  return parse_suffixes(parse_name());
}

// dict = "{" [expression ":" expression {"," expression ":" expression} [","]] "}"
Expression ExpressionTranslator::parse_dict() {
  std::string pairs;
  size_t count = 0;
  do {
    tokens_.mi_skip_layout();
    if (tokens_.at("}")) break;
    append(pairs, ", ", parse_expr().code);
    tokens_.expect_op(":");
    tokens_.mi_skip_layout();
    append(pairs, ", ", parse_expr().code);
    ++count;
  } while (tokens_.accept(","));
  tokens_.mi_skip_layout();
  tokens_.expect_op("}");
  return {concat("rt_dict_of(", count, pairs, ')')};
}

// array = "[" [expression {"," expression} [","]] "]"
Expression ExpressionTranslator::parse_array() {
  Expressions elements;
  do {
    tokens_.mi_skip_layout();
    if (tokens_.at("]")) break;
    elements.push_back(parse_expr());
    tokens_.mi_skip_layout();
  } while (tokens_.accept(","));
  if (!tokens_.require("]", "数组字面量需要 ]")) return {};

  std::string code = concat("rt_arr_of(", elements.size());
  for (Expression& element : elements) {
    append(code, ", ", element.code);
    element.array_literal.reset();  // Nothing looks deeper than one level.
  }
  return {.code = code + ')', .array_literal = std::move(elements)};
}

// name = "self" | "this" | new | super | (identifier | enum-type "." member) [arguments]
Expression ExpressionTranslator::parse_name() {
  std::string name(tokens_.take());
  // The built-ins to_str and to_int of builtins.cpp.
  if (name == "str" || name == "int") name.insert(0, "to_");
  if (tokens_.at(".") && context_.genum_types.contains(name)) {
    tokens_.scan();
    name = enum_member(name, tokens_.take_name());
  }
  if (name == "new") return {parse_new()};
  if (name == "super") return {parse_super()};
  if (names_self(name)) {
    if (body_.kind() == Body::kFieldDefault) tokens_.error("字段默认值不能使用", name);
    return {std::string(kSelfValue)};
  }
  if (tokens_.at("(")) {
    // A call is traced with the line it stands on, which the token after it may not share.
    const int line = tokens_.line();
    tokens_.scan();
    return {parse_call(name, line)};
  }
  return plain_name(name);
}

// A name that nothing declares is taken for a global, and the C compiler refuses it if it is none.
Expression ExpressionTranslator::plain_name(const std::string& name) const {
  const bool is_function = !body_.has_locals() && context_.functions.is_func(name);
  return {.code = is_function ? concat("v_fn(&fob_c_", name, ')')
                              : body_.find_variable(name).value_or(global_ref(name)),
          .target = {.kind = Target::kVariable, .key = name}};
}

}  // namespace orvik::bootstrap
