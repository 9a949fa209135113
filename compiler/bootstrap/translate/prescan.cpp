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
  if (gfuncs2_.add(name)) functions_.emplace(name, Function{parameter_count});
}

bool FunctionTable::is_func(std::string_view name) const {
  const auto found = functions_.find(name);
  return found != functions_.end() && found->second.status != Function::kClosure;
}

std::string FunctionTable::prototypes() const {
  std::string lines;
  for (const std::string& name : gfuncs2_) {
    std::string types;
    for (size_t left = functions_.at(name).parameter_count; left > 0; --left) {
      append_item(types, "Val");
    }
    append(lines, "static Val c_", name, '(', types, ");\n");
  }
  return lines;
}

void FunctionTable::confirm(std::string_view name, size_t parameter_count) {
  const auto found = functions_.find(name);
  if (found == functions_.end() || found->second.status != Function::kPresumed) return;
  Function& function = found->second;
  function.status = Function::kConfirmed;
  // The count may be that of an earlier closure. A prototype without parameters fits any function.
  if (function.parameter_count > 0) function.parameter_count = parameter_count;
}

bool FunctionTable::release_closure_names() {
  bool released = false;
  for (auto& [name, function] : functions_) {
    if (function.status != Function::kPresumed) continue;
    function.status = Function::kClosure;
    released = true;
  }
  return released;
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
    tokens.accept(".");  // An attribute may be called `class` or `def`.
    tokens.scan();
  }
  return functions;
}

}  // namespace orvik::bootstrap
