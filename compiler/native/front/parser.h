// Tokens to IR, in one pass and without a syntax tree: each rule writes its rows as it reads.
#pragma once

#include "compiler/native/front/tokenizer.h"
#include "compiler/native/ir/ir.h"

namespace orvik::native {

// Throws a CompileError at the first syntax error.
IrProgram parse_program(const TokenList& tokens);

}  // namespace orvik::native
