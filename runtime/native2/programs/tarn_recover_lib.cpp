// Shows that the back end links and starts as a program of its own, and does nothing else.
#include "compiler/native/codegen/backend.h"
#include "runtime/native2/stand_in/generated_code.h"

namespace orvik::native2 {

// Naming the entry makes the linker bring in everything behind it.
RT2_GLOBAL auto* back_end_entry = &native::backend_compile;

void rt2_top_level() {}

}  // namespace orvik::native2
