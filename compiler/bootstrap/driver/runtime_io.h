// The driver's files and output. They go through the C runtime, so a file that cannot be read or
// written ends orvikc with the same diagnostic block as it ends any built program.
#pragma once

#include <optional>
#include <string>

#include "compiler/bootstrap/environment.h"

namespace orvik::bootstrap {

std::string fileread(const std::string& path);
// A script or a module, whole, but for its byte-order mark.
std::string read_source(const std::string& path);
void filewrite(const std::string& path, const std::string& text);
void filemv(const std::string& source, const std::string& target);
void print(const std::string& line);

class RuntimeEnvironment final : public Environment {
 public:
  std::optional<std::string> find_file(const std::string& path) override;
  void report(const std::string& line) override { print(line); }
};

}  // namespace orvik::bootstrap
