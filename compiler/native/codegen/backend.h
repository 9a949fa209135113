// The back end: IR in, the bytes of a Windows executable out.
#pragma once

#include <string>

#include "compiler/native/ir/ir.h"

namespace orvik::native {

// Throws a CompileError for a program that cannot be built. The IR may come from anywhere.
std::string backend_compile(IrProgram ir);

}  // namespace orvik::native
