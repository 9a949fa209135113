// The exit that every failing routine takes.
#include "runtime/native2/runtime.h"
#include "runtime/native2/system.h"

namespace orvik::native2 {
namespace {

void report(const char* text) { write_error_stream(text, __rt_strlen(text)); }

}  // namespace

void rt2_fatal(const char* message) {
  if (rt2_state.line > 0) {
    char line[kNumberTextBytes];
    __rt_int_to_str(rt2_state.line, line);
    report("运行错误（第 ");
    report(line);
    report(" 行）：");
  }
  report(message);
  exit_process(1);
}

}  // namespace orvik::native2
