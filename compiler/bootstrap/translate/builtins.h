// The built-in functions. A call of one becomes a direct call of the runtime, whose declaration is
// what checks the number of arguments.
#pragma once

#include <string>
#include <string_view>

#include "compiler/bootstrap/translate/expression.h"

namespace orvik::bootstrap {

struct Builtin {
  enum Form {
    kPlain,
    kWithoutArguments,  // The written arguments are dropped.
    kOfNumber,          // The argument goes through rt_to_num first.
  };

  std::string_view name;
  std::string_view function = {};  // When it is not "rt_" and the name.
  Form form = kPlain;
  std::string_view third_argument = {};  // Completes a call that gives two.
};

// The built-ins that no definition in a program can hide, and those that any can. Null if there is
// none of that name.
const Builtin* find_reserved_builtin(std::string_view name);
const Builtin* find_hideable_builtin(std::string_view name);

std::string bi_expr(const Builtin& builtin, const Expressions& arguments);

}  // namespace orvik::bootstrap
