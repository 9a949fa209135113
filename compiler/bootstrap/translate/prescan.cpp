#include "compiler/bootstrap/translate/prescan.h"

#include "compiler/bootstrap/translate/tokens.h"
#include "support/concat.h"

namespace orvik::bootstrap {
namespace {

// Methods are found through their class at run time, so they need no prototype.
void skip_class(Tokens& tokens) {
  if (tokens.accept(Token::kWord)) tokens.mi_skip_angle();
  if (tokens.accept("(")) {
    tokens.scan();
    tokens.expect_op(")");
  }
  tokens.accept(Token::kIndent);
  for (size_t depth = 1; depth > 0 && !tokens.at(Token::kEnd); tokens.scan()) {
    if (tokens.at(Token::kIndent)) ++depth;
    if (tokens.at(Token::kDedent)) --depth;
  }
}

size_t count_parameters(Tokens& tokens) {
  tokens.mi_skip_angle();
  if (!tokens.accept("(") || tokens.at(")")) return 0;
  size_t count = 0;
  do {
    ++count;
    tokens.scan();
    tokens.mi_skip_annot();
  } while (tokens.accept(","));
  return count;
}

}  // namespace

void FunctionTable::add_func(std::string_view name, size_t parameter_count) {
  if (!gfuncs2_.add(name)) return;
  std::string types;
  for (size_t i = 0; i < parameter_count; ++i) append_item(types, "Val");
  append(prototypes_, "static Val c_", name, '(', types, ");\n");
}

FunctionTable prescan(std::string_view source, Diagnostics& diagnostics) {
  FunctionTable functions;
  for (Tokens tokens(source, diagnostics); !tokens.at(Token::kEnd);) {
    if (tokens.accept("class")) {
      skip_class(tokens);
      continue;
    }
    if (tokens.accept("def") && tokens.at(Token::kWord)) {
      const std::string_view name = tokens.take();
      functions.add_func(name, count_parameters(tokens));
    }
    tokens.scan();
  }
  return functions;
}

}  // namespace orvik::bootstrap
