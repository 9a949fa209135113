#include "compiler/native/front/declarations.h"

#include "compiler/native/common/text.h"
#include "compiler/native/front/statements.h"

namespace orvik::native {

// def = "def" name function
void DeclarationParser::parse_def() { parse_function(cursor_.text(cursor_.expect_name()), {}); }

// function = "(" [name {"," name}] ")" block
void DeclarationParser::parse_function(std::string_view name, std::vector<Operand> parameters) {
  // The top level is a function of that name, which a second one would replace.
  if (name == kMainFunction) cursor_.syntax_error(concat("the name '", name, "' is reserved"));
  constexpr size_t kUsualParameterCount = 4;
  parameters.reserve(kUsualParameterCount);
  cursor_.expect("(");
  cursor_.read_list(")", [&] { parameters.push_back(expressions_.parse_variable()); });
  cursor_.skip_newlines();
  cursor_.expect(")");
  statements_.parse_function_body(name, parameters);
}

// struct = "struct" name "{" {field | statement} "}"
void DeclarationParser::parse_struct() {
  const NameId name = cursor_.expect_name();
  Record record;
  cursor_.read_braced([&] {
    if (cursor_.accept("var")) return record.fields.push_back(parse_field());
    statements_.parse_statement();
  });
  symbols_.records.try_emplace(name, std::move(record));
}

// class = "class" name "{" {field | method | statement} "}"
// The class is known from its first line, so a method sees what is declared above it.
void DeclarationParser::parse_class() {
  const NameId name = cursor_.expect_name();
  Record repeated;
  const auto [entry, is_first] = symbols_.records.try_emplace(name);
  Record& record = is_first ? entry->second : repeated;
  cursor_.read_braced([&] {
    if (cursor_.accept("var")) return record.fields.push_back(parse_field());
    if (cursor_.accept("def")) return parse_method(name);
    statements_.parse_statement();
  });
}

// method = "def" name function
void DeclarationParser::parse_method(NameId class_name) {
  constexpr Word kSelf = "self";
  const NameId name = cursor_.expect_name();
  symbols_.records.at(class_name).methods.push_back(name);
  symbols_.static_types[kSelf.id] = {.kind = StaticType::kObject, .record = class_name};
  parse_function(concat(cursor_.text(class_name), "_", cursor_.text(name)), {Operand{kSelf.id}});
  symbols_.static_types[kSelf.id] = {StaticType::kUnknown};
}

// field = "var" name ["=" constant]
Record::Field DeclarationParser::parse_field() {
  const NameId name = cursor_.expect_name();
  return {name, cursor_.accept("=") ? parse_constant("the default of a field") : Constant{}};
}

// enum = "enum" name "{" {name ["=" constant] [","]} "}"
void DeclarationParser::parse_enum() {
  const NameId name = cursor_.expect_name();
  Enum members;
  uint64_t value = 0;
  cursor_.read_braced([&] {
    const NameId member = cursor_.expect_name();
    if (cursor_.accept("=")) {
      const Constant constant = parse_constant("the value of an enum member");
      if (constant.kind != StaticType::kInt && constant.kind != StaticType::kBool) {
        cursor_.syntax_error("the value of an enum member must be an integer");
      }
      value = to_num(constant.text);
    }
    members.try_emplace(member, static_cast<int64_t>(value++));
    cursor_.accept(",");
  });
  symbols_.enums.try_emplace(name, std::move(members));
}

// constant = "-" number | literal | enum name "." name
// What follows it is left to the statements, unless it would make the constant an expression.
Constant DeclarationParser::parse_constant(std::string_view purpose) {
  constexpr WordSet kGoesOn = {"(",  "[",  ".",  "+",  "-", "*", "/",  "%",
                               "&&", "||", "==", "!=", "<", ">", "<=", ">="};
  const std::optional<Constant> constant =
      symbols_.enums.contains(cursor_.peek().name)
          ? Constant{.text = concat(expressions_.parse_enum_member(cursor_.advance()))}
          : parse_signed_literal();
  const bool goes_on = cursor_.at(TokenKind::kOperator) && cursor_.at_any(kGoesOn);
  if (!constant || goes_on) cursor_.syntax_error(concat(purpose, " must be a constant"));
  return *constant;
}

std::optional<Constant> DeclarationParser::parse_signed_literal() {
  const bool negative = cursor_.peek(1).kind == TokenKind::kNumber && cursor_.accept("-");
  std::optional<Constant> literal = expressions_.parse_literal();
  if (literal && negative) literal->text.insert(0, 1, '-');
  return literal;
}

}  // namespace orvik::native
