// The text IR, which is all that passes from the front end to the back end.
//
// A row is a tag and its fields, joined by "~" and ended by a line feed:
//
//   FN name parameter...     starts a function; the top level comes last, as __main
//   EN                       ends it
//   DCL name source          declares a variable: a global in __main, a local elsewhere
//   ST to source             copies a value; LD is the same
//   CN to kind text          loads a constant: I integer, F float, S escaped string
//   BO to operator a b       + - * / // %, the six comparisons, and, or
//   UN to operator a         - not
//   CL to function a...      calls a function of the program
//   NV to routine a...       calls a routine of the runtime
//   LB label                 places a label, which is local to its function
//   JP label                 jumps
//   JF condition label       jumps when the condition is zero
//   RT value                 returns
//   PR value                 prints a line; PRW prints only the value, PN only the line feed
//   AS text                  one line of inline assembly
//
// An operand is a variable, a temporary (t1, t2, ...) or 0. Rows carry no types. Rows outside a
// function and rows with any other tag mean nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvik::native {

struct IrProgram {
  std::string text;                  // The rows, exactly as a .nir file stores them.
  std::vector<uint32_t> lines = {};  // For messages: the source line of each row, if known.
};

constexpr char kFieldSeparator = '~';
constexpr char kTempPrefix = 't';
constexpr std::string_view kMainFunction = "__main";
constexpr std::string_view kZeroOperand = "0";

// A string constant as a field, free of separators and line breaks, and back.
std::string ir_escape(std::string_view text);
std::string ir_unescape(std::string_view field);

// The number in a name that has the form of a temporary, or else 0.
uint32_t temp_number(std::string_view name);

}  // namespace orvik::native
