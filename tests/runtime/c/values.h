// What the runtime's unit tests share: short ways to make values, and to see what became of them.
#pragma once

#include <gmock/gmock.h>

#include <string>

#include "runtime/c/c_runtime.h"

namespace orvik {

constexpr int64_t kTwoToThe53 = int64_t{1} << 53;

inline Val str(const std::string& text) { return v_str(text.c_str()); }

// The value of a JSON text that is written with single quotes.
inline Val val(std::string json) {
  std::replace(json.begin(), json.end(), '\'', '"');
  return rt_json_parse(str(json));
}

inline std::string repr(Val v) { return rt_repr(v).s; }

// The repr of the result, or "Kind: message" for an error that a try catches. The jump passes over
// `action`, so that must hold nothing with a destructor.
template <typename Action>
std::string outcome(Action action) {
  if (setjmp(g_jmp_stack[g_jmp_n]) == 0) {
    g_jmp_n++;
    const Val result = action();
    g_jmp_n--;
    return repr(result);
  }
  g_jmp_n--;
  const Val error = rt_err_obj();
  return std::string(rt_getattr(error, "name").s) + ": " + rt_getattr(error, "msg").s;
}

}  // namespace orvik

#define EXPECT_GIVES(expression, text) \
  EXPECT_EQ(::orvik::outcome([&] { return expression; }), text) << #expression

// The program ends with this error, although a try is active.
#define EXPECT_ABORTS(expression, error)                                \
  EXPECT_EXIT(::orvik::outcome([&] { return (expression), v_null(); }), \
              ::testing::ExitedWithCode(1), ::testing::HasSubstr("行: " error " [E"))
