// What the compiler's four test drivers share: their files, and the compiler's phases on the
// runtime's values. An image is a list of bytes. Any failure ends the program.
#pragma once

#include "compiler/native/codegen/backend.h"
#include "compiler/native/common/error.h"
#include "compiler/native/front/parser.h"
#include "runtime/native2/stand_in/built_ins.h"

namespace orvik::native2 {

// The paths start at the root folder, which is ORVIK_TEST_ROOT or else the program's own.
const char* read_input(const char* path);
void write_image(const char* path, const Rt2List* image);

// Fails as tarnc would.
template <typename Phases>
auto run_phases(Phases phases) {
  try {
    return phases();
  } catch (const native::CompileError& error) {
    write(error.report());
    exit_with(static_cast<int>(error.code()));
  }
}

// These are inline so that a driver links only the half of the compiler that it calls.

inline native::IrProgram front_end(const char* source) {
  return run_phases([&] { return native::parse_program(native::lex_tokenize(source)); });
}

inline Rt2List* back_end(const native::IrProgram& ir) {
  return new_byte_list(run_phases([&] { return native::backend_compile(ir); }));
}

}  // namespace orvik::native2
