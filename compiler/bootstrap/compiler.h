// The compiler that builds through C, as a library: a script goes in, and the sections of a C file
// come out. docs/architecture.md follows a script through it.
#pragma once

#include <optional>
#include <string_view>

#include "compiler/bootstrap/environment.h"
#include "compiler/bootstrap/source/modules.h"
#include "compiler/bootstrap/translate/program.h"

namespace orvik::bootstrap {

// Translates `script`, the text of the file `roots.script`. Gives nothing after a compile error,
// which the environment has been told.
std::optional<Program> translate(std::string_view script, const SearchRoots& roots,
                                 Environment& environment);

}  // namespace orvik::bootstrap
