#pragma once

#include <optional>
#include <string>
#include <vector>

#include "compiler/bootstrap/environment.h"

namespace orvik::bootstrap {

// The native libraries that a script may load: those in the "allow" array of the nearest
// .orvik/ffi_allow.json in its folder or above, and those in ORVIK_FFI_ALLOW. Gives nothing, after
// a message, when that file is malformed.
std::optional<std::vector<std::string>> allowed_libraries(const std::string& script,
                                                          Environment& environment);

}  // namespace orvik::bootstrap
