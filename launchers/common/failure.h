#pragma once

#include <string>

namespace orvik::launchers {

// Thrown when a launcher cannot go on. Its entry point shows the message and exits with the code.
struct Failure {
  int exit_code;
  std::string message;
};

}  // namespace orvik::launchers
