// How a compilation fails: any phase throws a CompileError, and the first one ends the run.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "compiler/native/common/text.h"
#include "support/quoting.h"

namespace orvik::native {

// The compiler and the programs that it builds share one list of exit codes: the routines in
// routines/ end a program through RoutineWriter::exit_with, so a code changed here changes what
// programs return too. 7 means two things, an undefined label in the compiler and memory run out
// in the compiler or in a program; the codes are part of the command line, so both stay. The table
// of exit codes in docs/language.md says what each means, and changes with them.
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

  // What the user is shown: one line with its line feed, or nothing. A control character in a
  // text that the message quotes, such as an operand of an assembly line, is shown as an escape:
  // \n, \r and \t, or \x and two upper-case hex digits. Bytes from 0x80 up are left as they are.
  std::string report() const {
    if (*what() == '\0') return "";
    return concat("error: ", escape_controls(what()), "\n");
  }

 private:
  ExitCode code_;
};

// A text of the program as a message repeats it. Its backslashes are doubled, so that an escape
// that report() writes for a control character cannot be taken for one written in the program.
// A path is repeated as it is written, so that a Windows path reads as the user typed it; report()
// still escapes any control character in it.
inline std::string quotable(std::string_view text) {
  std::string quote;
  for (const char c : text) {
    if (c == '\\') quote += c;
    quote += c;
  }
  return quote;
}

// The same, between single quotes.
inline std::string quoted(std::string_view text) { return concat("'", quotable(text), "'"); }

inline std::string wrong_argument_count(std::string_view callee, size_t wanted, size_t given) {
  return concat(quoted(callee), " takes ", wanted, wanted == 1 ? " argument" : " arguments",
                " but got ", given);
}

}  // namespace orvik::native
