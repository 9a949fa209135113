#pragma once

#include <string>

#include "compiler/bootstrap/translate/context.h"
#include "compiler/bootstrap/translate/expression.h"

namespace orvik::bootstrap {

// Translates ffi_call(library, name, [arguments], [argument types], result type) into a call
// through a C function pointer, whose type comes from the literals. If they are not literals, the
// call raises an error when it runs.
std::string native_call(const Expressions& operands, Context& context);

}  // namespace orvik::bootstrap
