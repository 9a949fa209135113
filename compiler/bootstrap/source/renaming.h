// Gives names in a script or a module their place in the one name space of the whole program.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace orvik::bootstrap {

using NameMap = std::map<std::string, std::string, std::less<>>;
using NameSet = std::set<std::string, std::less<>>;

// What `names` maps `name` to, or else the name itself.
std::string_view mapped_name(const NameMap& names, std::string_view name);

// Replaces the words that `symbols` lists, and where a class is named also those that `classes`
// lists. Strings, comments, names after a dot and the members that a type declares stay.
std::string mi_mangle_symbols(std::string_view text, const NameMap& symbols,
                              const NameMap& classes);

}  // namespace orvik::bootstrap
