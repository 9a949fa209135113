// Finding a module's file, and reading from its lines which names it offers.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/bootstrap/environment.h"

namespace orvik::bootstrap {

// The paths that the six search roots hang from.
struct SearchRoots {
  std::string script;
  std::string home;
};

struct Module {
  std::string text;  // Without its header and its export lines.
  // The names that it exports or, if it exports none, its top-level functions and variables.
  std::vector<std::string> symbols;
  // The classes and structs whose name no top-level function or variable shares.
  std::set<std::string, std::less<>> classes;
};

// The module in the first search root that has a file for it which is not empty.
std::optional<Module> mi_read_module(std::string_view name, const SearchRoots& roots,
                                     Environment& environment);

// What a module's symbols begin with once it is part of a program: "mi_std_path_" for std.path.
std::string mi_prefix_of(std::string_view name);

}  // namespace orvik::bootstrap
