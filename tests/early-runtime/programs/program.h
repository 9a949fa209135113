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

#include "tests/early-runtime/programs/start.h"
#include "tests/early-runtime/runtime/builtins.c"
#include "tests/early-runtime/runtime/containers.c"
#include "tests/early-runtime/runtime/exceptions.c"
#include "tests/early-runtime/runtime/functions.c"
#include "tests/early-runtime/runtime/io.c"
#include "tests/early-runtime/runtime/memory.c"
#include "tests/early-runtime/runtime/operators.c"
#include "tests/early-runtime/runtime/slices.c"
#include "tests/early-runtime/runtime/text_forms.c"
#include "tests/early-runtime/runtime/utf8.c"
#include "tests/early-runtime/runtime/values.c"

#define NONE early_v_null()
#define INT(number) early_v_int(number)
#define FLOAT(number) early_v_float(number)
#define STR(text) early_v_str(text)

// A direct call of a top-level function, which has no environment and no receiver.
#define CALL(function, ...) function(NONE, NONE, EARLY_PADDED(__VA_ARGS__))
