#pragma once

#include <optional>
#include <string>

namespace orvik::bootstrap {

// All that the compiler needs of the world around it.
class Environment {
 public:
  virtual ~Environment() = default;

  // The text of a file without its byte-order mark, or nothing if there is no such file.
  virtual std::optional<std::string> find_file(const std::string& path) = 0;

  // Shows the user one line.
  virtual void report(const std::string& line) = 0;
};

}  // namespace orvik::bootstrap
