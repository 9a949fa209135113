#pragma once

#include <cstddef>

namespace orvik::bindings {

// The room for a file's path in UTF-16 units, with the terminator.
inline constexpr size_t kFilePathUnits = 1024;

}  // namespace orvik::bindings
