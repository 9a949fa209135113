// Enums, structs and classes.
#include <charconv>
#include <cstdint>
#include <limits>
#include <utility>

#include "compiler/bootstrap/translate/c_text.h"
#include "compiler/bootstrap/translate/statement_translator.h"

namespace orvik::bootstrap {
namespace {

// integer = ["-"] number, in 64 bits
std::optional<int64_t> parse_integer(Tokens& tokens) {
  const std::string sign = tokens.accept("-") ? "-" : "";
  const std::string text = concat(sign, tokens.text());
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  tokens.scan();
  return value;
}

// Passes over the layout and the semicolons before the next member. False at the end of the list.
bool find_member(Tokens& tokens, bool in_braces) {
  while (!tokens.failed()) {
    if (in_braces ? tokens.at("}") : tokens.at(Token::kDedent) || tokens.at(Token::kEnd)) break;
    if (in_braces && tokens.at_layout()) {
      tokens.scan();
    } else if (!tokens.accept(";")) {
      return true;
    }
  }
  return false;
}

std::string method_head(std::string_view class_name, std::string_view method) {
  return concat("static Val m_", class_name, '_', method, "(Obj *self, Val *args) {\n");
}

// `counts` are the fields of a Method with which the runtime refuses too few arguments.
std::string method_entry(std::string_view class_name, std::string_view method,
                         std::string_view counts) {
  return concat('{', quoted(method), ", m_", class_name, '_', method, counts, "}, ");
}

}  // namespace

// enum = "enum" name [":"] ("{" members "}" | indent members dedent)
//
// There is no enum type at run time: each member is a variable that holds an int.
void StatementTranslator::gen_enum() {
  Lexer::Levels outside = tokens_.levels();
  tokens_.scan();
  const auto type = tokens_.require_word("enum 后需要类型名");
  if (!type) return;
  tokens_.accept(":");
  const bool in_braces = tokens_.accept("{");
  if (!in_braces && !tokens_.accept(Token::kIndent)) {
    return tokens_.error("enum 需要缩进块或大括号块");
  }
  if (!gen_enum_members(*type, in_braces)) return;
  context_.genum_types.add(*type);
  in_braces ? close_brace(std::move(outside)) : tokens_.scan();
}

// members = {name ["=" integer] | "," | ";"}
bool StatementTranslator::gen_enum_members(std::string_view type, bool in_braces) {
  std::optional<int64_t> edefault = 0;  // None after the largest int.
  bool has_member = false;
  while (find_member(tokens_, in_braces)) {
    if (tokens_.accept(",") || tokens_.skip_indent()) continue;
    const auto member = tokens_.require_word("enum 成员名应为标识符");
    if (!member) return false;
    const auto value = tokens_.accept("=") ? parse_integer(tokens_) : edefault;
    if (!value) {
      tokens_.error("enum 成员值必须是整数字面量");
      return false;
    }
    declare(enum_member(type, *member), concat("v_int(", *value, ')'));
    edefault.reset();
    if (*value < std::numeric_limits<int64_t>::max()) edefault = *value + 1;
    has_member = true;
  }
  if (!has_member) tokens_.error("enum 至少需要一个成员");
  return has_member;
}

// struct = "struct" name ("{" fields "}" | indent fields dedent)
// fields = {"var" name ["=" expression] | ";"}
//
// A struct is a class whose constructor takes the fields in their order.
void StatementTranslator::gen_struct() {
  if (!require_top_level()) return;
  Lexer::Levels outside = tokens_.levels();
  const auto name = tokens_.require_word("struct 后需要结构体名");
  if (!name) return;
  const bool in_braces = tokens_.accept("{");
  if (!in_braces && !tokens_.accept(Token::kIndent)) {
    return tokens_.error("struct 需要缩进块或大括号块");
  }

  Members members;
  std::string constructor;
  size_t count = 0;
  for (; find_member(tokens_, in_braces); ++count) {
    if (!tokens_.accept("var")) {
      return tokens_.error("struct 体内只支持 var 字段 [", tokens_.text(), ']');
    }
    const auto field = tokens_.require_word("struct 字段名应为标识符");
    if (!field) return;
    parse_field_default(*field, members);
    constructor += set_field(kSelfObject, *field, concat("args[", count, ']'));
  }
  if (!in_braces) {
    tokens_.accept(Token::kDedent);
  } else {
    tokens_.at("}") ? close_brace(std::move(outside)) : tokens_.expect_op("}");
  }
  if (count == 0) return tokens_.error("struct 至少需要一个字段");

  append(program_.gfuncs, method_head(*name, "__init__"), constructor, "return v_null();\n}\n");
  members.method_entries = method_entry(*name, "__init__", concat(", ", count, ", 1"));
  gen_class_record(*name, "", members);
}

// class = "class" name ["<" types ">"] ["(" base ")"] indent {method | field} dedent
// field = "var" name ["=" expression]
void StatementTranslator::gen_class() {
  if (!require_top_level()) return;
  const auto name = tokens_.require_word("class 后需要类名");
  if (!name) return;
  tokens_.mi_skip_angle();
  std::string_view base;
  if (tokens_.accept("(")) {
    base = tokens_.take();
    tokens_.expect_op(")");
  }
  if (!tokens_.accept(Token::kIndent)) return tokens_.error("class 需要缩进块");

  Members members;
  while (!tokens_.exhausted() && !tokens_.at(Token::kDedent)) {
    if (tokens_.accept("def")) {
      if (!gen_method(*name, members)) return;
    } else if (tokens_.accept("var")) {
      parse_field_default(tokens_.take_name(), members);
    } else {
      return tokens_.error("class 体内未知语句 [", tokens_.text(), ']');
    }
  }
  tokens_.accept(Token::kDedent);
  gen_class_record(*name, base, members);
}

// method = "def" head block
bool StatementTranslator::gen_method(std::string_view class_name, Members& members) {
  const auto head = parse_function_head("方法名应为标识符");
  if (!head) return false;
  Body body = Body::method_of(class_name, head->parameters);
  append(program_.gfuncs, method_head(class_name, head->name), finish_function(body));
  const size_t count = head->parameters.size();
  members.method_entries +=
      method_entry(class_name, head->name, count > 0 ? concat(", ", count) : "");
  return true;
}

// The default is evaluated anew for each instance.
void StatementTranslator::parse_field_default(std::string_view field, Members& members) {
  const Body initialiser(Body::kFieldDefault);
  const std::string value = tokens_.accept("=")
                                ? ExpressionTranslator(context_, initialiser).parse_expr().code
                                : std::string(kNullValue);
  members.field_defaults += set_field("o", field, value);
}

// The class comes to exist when the program reaches its statement.
void StatementTranslator::gen_class_record(std::string_view name, std::string_view base,
                                           const Members& members) {
  std::string initialiser = "0";
  if (!members.field_defaults.empty()) {
    initialiser = concat("fi_", name);
    append(program_.gfuncs, "static void ", initialiser, "(Obj *o) {\n", members.field_defaults,
           "}\n");
  }
  append(program_.gfuncs, "static const Method mt_", name, "[] = {", members.method_entries,
         "{0, 0}};\n");
  append(program_.gfuncs, "static ClassInfo ci_", name, " = {", quoted(name), ", ",
         quoted(mapped_name(context_.display_names, name)), ", ", quoted(base), ", mt_", name, ", ",
         initialiser, "};\n");
  out("reg_class(&ci_", name, ");\n");
}

// Moves past the keyword of a class or a struct, unless it stands in a function.
bool StatementTranslator::require_top_level() {
  if (body_.has_locals()) {
    tokens_.error(tokens_.text(), "不能定义在函数内");
    return false;
  }
  tokens_.scan();
  return true;
}

}  // namespace orvik::bootstrap
