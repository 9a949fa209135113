// Joins a script and the modules that it imports into one text.
//
// A module's text goes in front of the script, once, with a prefix on its symbols. Each import line
// then becomes ordinary declarations:
//
//     import geo                 var geo = orvikc_module("geo", {"area": mi_geo_area})
//     from geo import area       var area = mi_geo_area
//
// A module that the script imports twice or more has its table in a function, written once beside
// the first import, whose name no word of the script or of its modules begins as:
//
//     import geo                 var geo = orvikc_module_1() def orvikc_module_1() return ...
//     import geo as g            var g = orvikc_module_1()
//
// A class is not a value, so a `from` line binds nothing for one. The class gets the prefix too,
// and every `new` and every base that names it is rewritten.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compiler/bootstrap/environment.h"
#include "compiler/bootstrap/source/modules.h"
#include "compiler/bootstrap/source/renaming.h"

namespace orvik::bootstrap {

struct Expansion {
  std::string text;
  NameMap display_names;  // For each imported class, from its name in `text` to its own name.
  NameSet module_values;  // The functions that make the value of a module imported again.
  // The import lines that name nothing that can be bound, by their line in `text`. They stay there.
  std::vector<std::pair<int, std::string>> faults;
};

// A missing module is reported, and its import line stays in the text.
Expansion mi_expand_imports(std::string_view script, const SearchRoots& roots,
                            Environment& environment);

}  // namespace orvik::bootstrap
