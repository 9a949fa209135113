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

#include "compiler/native/common/text.h"

namespace orvik::native {

struct IrProgram {
  // The row of this number, from 0, and those up to the next entry come from this source line.
  struct Origin {
    uint32_t first_row;
    uint32_t line;
  };

  // The list of a `for` loop or the subject of a `match`, when a temporary holds it: the start of
  // the statement sets it, and the head of the loop or a later case reads it again after the body
  // or a part of it. A jump past the start into the body finds it unset. The loop's other
  // temporaries are integers, which are never refused so.
  struct HeldTemp {
    uint32_t temp;
    std::string_view statement;  // "for", "match" or "switch".
    uint32_t line;               // Of that word.
  };

  // A CL row that calls a method, which passes its object first. The method's own name begins at
  // `name_start` in the callee's: the method m of the class C is the function C_m.
  struct MethodCall {
    uint32_t row;
    uint32_t name_start;
  };

  // For messages. 0 if unknown.
  uint32_t line_of(size_t row) const;
  // Null if `temp` is held by no statement.
  const HeldTemp* holder_of(uint32_t temp) const;
  // Null if the row calls no method.
  const MethodCall* method_call_at(size_t row) const;
  // Whether the row is one of `split_character_rows`.
  bool splits_characters(size_t row) const;

  std::string text;  // The rows, exactly as a .nir file stores them.
  std::vector<Origin> origins = {};
  // These are only for messages, and sorted: by temporary, and by row.
  std::vector<HeldTemp> held_temps = {};
  std::vector<MethodCall> method_calls = {};
  // The AS rows whose text has a blank that the parser put between two bytes of one character,
  // and none between two bytes that only look so, such as those of a source that is no UTF-8.
  std::vector<uint32_t> split_character_rows = {};
};

constexpr char kFieldSeparator = '~';
constexpr char kTempPrefix = 't';
constexpr char kLabelPrefix = 'L';
constexpr std::string_view kMainFunction = "__main";
constexpr std::string_view kZeroOperand = "0";

// A string constant as a field, free of separators and line breaks, and back.
std::string ir_escape(std::string_view text);
std::string ir_unescape(std::string_view field);

// The number in a name that has the form of a temporary or a label, or else 0.
constexpr uint32_t number_after(char prefix, std::string_view name) {
  constexpr size_t kMaxDigits = 9;
  if (name.size() < 2 || name.size() > 1 + kMaxDigits || name[0] != prefix || name[1] == '0')
    return 0;
  uint32_t number = 0;
  for (const char c : name.substr(1)) {
    if (!is_digit(c)) return 0;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace orvik::native
