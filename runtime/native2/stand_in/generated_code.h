// The back end that places the second runtime into programs is not part of this project. This
// folder stands in for it, so that a top level can be written in C++:
//
//   RT2_GLOBAL Value greeting;
//
//   void rt2_top_level() {
//     at_line(1);
//     greeting = to_value(rt2_str_concat("hello, "_literal, "world"_literal));
//     at_line(2);
//     print(from_value<char>(greeting));
//   }
//
// Like the runtime, this file needs no library. data.ld lays out the slots and the literals.
#pragma once

#include "runtime/native2/runtime.h"

// Makes a variable one of the program's global slots, which are roots of the collector.
#define RT2_GLOBAL [[gnu::section(".rt2.globals"), gnu::aligned(8), gnu::used]]

namespace orvik::native2 {

// A text in the shape of a string: its bytes, its terminator and an empty slot.
template <size_t kBytes>
struct Literal {
  constexpr Literal(const char (&text)[kBytes]) {
    for (size_t i = 0; i < kBytes; ++i) bytes[i] = text[i];
  }
  char bytes[kBytes + sizeof(Value)] = {};
};

// The linker keeps one copy of each, and data.ld gathers them by this name.
template <Literal kText>
constinit auto rt2_literal = kText;

template <Literal kText>
const char* operator""_literal() {
  return rt2_literal<kText>.bytes;
}

inline void at_line(uint32_t line) { rt2_state.line = line; }

inline void print(const char* text) {
  __rt_write(text, __rt_strlen(text));
  __rt_write("\n", 1);
}

inline void print(int64_t number) {
  char text[kNumberTextBytes];
  __rt_int_to_str(number, text);
  print(text);
}

}  // namespace orvik::native2
