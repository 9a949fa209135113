// What every early program starts with: the whole runtime, which makes the program one translation
// unit, and short names for what a translated script says most often.
//
// After it come the script's top-level variables, then its functions (a module's before the
// script's, a nested function before the one that holds it, a class's methods before its
// constructor), and last main with the top-level statements.
//
// A function copies its parameters into locals, then loads from `env` each name that is neither a
// local, a global, a function nor a class, and then sets its other locals to null.
#pragma once

// The entry first, where the linker would have put it. Then every .c file of runtime/early, named
// one by one; the host build takes them by pattern (CMakeLists.txt), so a file added to the folder
// must be added here as well.
#include "runtime/early/start.h"

#include "runtime/early/builtins.c"
#include "runtime/early/containers.c"
#include "runtime/early/exceptions.c"
#include "runtime/early/functions.c"
#include "runtime/early/io.c"
#include "runtime/early/memory.c"
#include "runtime/early/operators.c"
#include "runtime/early/slices.c"
#include "runtime/early/text_forms.c"
#include "runtime/early/utf8.c"
#include "runtime/early/values.c"

#define NONE early_v_null()
#define INT(number) early_v_int(number)
#define FLOAT(number) early_v_float(number)
#define STR(text) early_v_str(text)

// A direct call of a top-level function, which has no environment and no receiver.
#define CALL(function, ...) function(NONE, NONE, EARLY_PADDED(__VA_ARGS__))
