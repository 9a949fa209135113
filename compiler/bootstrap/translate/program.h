#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compiler/bootstrap/translate/name_list.h"

namespace orvik::bootstrap {

// A translated program: the sections of its C file, in their order. They only ever grow.
struct Program {
  std::string prototypes;  // Of the functions that are called by name.
  std::string gdecls;      // Closures and function values, declared ahead of their use.
  NameList gvars;          // The global variables.
  std::string gfuncs;      // Functions, methods and class records.
  std::string gclosure;    // Nested functions.
  std::string gout;        // The statements of main().

  bool uses_ffi = false;  // Whether the C file needs a list of allowed libraries.
  int last_line = 0;
};

// The whole C file. `runtime` is the text of c_runtime.c.
std::string assemble(const Program& program, std::string_view runtime,
                     const std::vector<std::string>& allowed_libraries = {});

}  // namespace orvik::bootstrap
