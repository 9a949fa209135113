// orvik_native.dll: desktop and device helpers, one subject to a file of this folder. The library
// keeps no state, so any thread may call it, and it has no error text.
#include "bindings/common/export.h"

namespace orvik::bindings {

constexpr int32_t kInterfaceVersion = 580;

ORVIK_EXPORT int32_t ov_version() { return kInterfaceVersion; }

}  // namespace orvik::bindings
