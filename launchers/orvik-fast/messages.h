// What orvik-fast says, and how it gives up.
#pragma once

#include <string>

#include "launchers/common/failure.h"
#include "support/windows/console.h"

namespace orvik::launchers {

constexpr int kExitFailed = 1;

constexpr char kNoPython[] = "找不到 Python：请设置 ORVIK_PYTHON 或把 python 加进 PATH";
constexpr char kMissWithoutPython[] =
    "未命中缓存且找不到 Python：请设置 ORVIK_PYTHON 或把 python 加进 PATH";
constexpr char kNoHome[] = "找不到缓存目录：请设置 ORVIK_HOME 或 USERPROFILE";
constexpr char kBadScriptPath[] = "脚本路径解析失败";
constexpr char kArgumentsDoNotFit[] = "参数太多或太长，无法完整传递";
constexpr char kEndOfMiss[] = "调试：未命中缓存路径结束";

inline std::string start_failed(unsigned long error) {
  return "启动失败（错误码 " + std::to_string(error) + "）";
}

inline void report(const std::string& message) { write_error("[orvik-fast] " + message + "\n"); }

[[noreturn]] inline void fail(const char* message) { throw Failure{kExitFailed, message}; }

}  // namespace orvik::launchers
