#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/concat.h"

namespace orvik::bootstrap {

// Where an assignment to an expression would store.
struct Target {
  enum Kind { kNone, kVariable, kAttribute, kElement };
  Kind kind = kNone;
  std::string base = {};  // The C text of the object or the container.
  std::string key = {};   // The name of the variable or the attribute, or the C text of the index.
};

// A translated expression. There is no tree: `code` is the whole of it, a C expression of type Val.
struct Expression {
  std::string code;
  Target target = {};

  // A native call is typed by its literals, so these two keep their contents.
  std::optional<std::string> string_literal = {};
  std::optional<std::vector<Expression>> array_literal = {};
};

using Expressions = std::vector<Expression>;

// Their C texts, separated by commas.
inline std::string joined(const Expressions& expressions) {
  std::string list;
  for (const Expression& expression : expressions) append_item(list, expression.code);
  return list;
}

}  // namespace orvik::bootstrap
