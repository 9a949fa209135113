// The two ways in which the client itself fails. Every other exit code is the script's.
#pragma once

#include <string>

#include "launchers/common/failure.h"

namespace orvik::launchers {

constexpr int kExitUsage = 2;
constexpr int kExitNoServer = 3;

constexpr char kUsage[] = "用法：orvik-serve-client.exe [-n N] [--port P] script.orvik [参数...]";

inline Failure arguments_do_not_fit() {
  return {kExitUsage, std::string("参数太多或太长，无法完整传递\n") + kUsage};
}

}  // namespace orvik::launchers
