// How a compilation fails: any phase throws a CompileError, and the first one ends the run.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "compiler/native/common/text.h"

namespace orvik::native {

// The compiler and the programs that it builds share one list of exit codes: the routines of
// runtime/ end a program through RoutineWriter::exit_with, so a code changed here changes what
// programs return too. 7 means two things, an undefined label in the compiler and memory run out
// in the compiler or in a program; the codes are part of the command line, so both stay.
enum class ExitCode : uint8_t {
  kJumpOutOfRange = 1,
  kInvalidProgram = 2,
  kUndefinedFunction = 3,
  kInvalidAssembly = 4,
  kMissingSource = 5,
  kInvalidImport = 6,
  kUndefinedLabel = 7,
  kOutOfMemory = 7,
  kFileFailure = 8,
  kNotFound = 9,  // An index, a key, an imported function, or a field of an IR row.
  kInvalidDivision = 10,
};

class CompileError : public std::runtime_error {
 public:
  // A `line` of 0 is unknown. An empty message makes a silent failure.
  CompileError(ExitCode code, const std::string& message, uint32_t line = 0)
      : runtime_error(line == 0 ? message : concat("line ", line, ": ", message)), code_(code) {}

  ExitCode code() const { return code_; }

  // What the user is shown: one line with its line feed, or nothing. A text that the message
  // quotes, such as an operand of an assembly line, shows its line breaks and tabs as escapes.
  std::string report() const {
    if (*what() == '\0') return "";
    std::string line = "error: ";
    for (const char c : std::string_view(what())) {
      switch (c) {
        case '\n': line += "\\n"; break;
        case '\r': line += "\\r"; break;
        case '\t': line += "\\t"; break;
        default: line += c;
      }
    }
    return line + "\n";
  }

 private:
  ExitCode code_;
};

inline std::string wrong_argument_count(std::string_view callee, size_t wanted, size_t given) {
  return concat("'", callee, "' takes ", wanted, wanted == 1 ? " argument" : " arguments",
                " but got ", given);
}

}  // namespace orvik::native
