// The Python command-line tool, Orvik.py in the launcher's folder, as a program to start.
#pragma once

#include <optional>
#include <string>

#include "launchers/common/command_line.h"

namespace orvik::launchers {

// `start` with the arguments after it. Fails when Windows would not take so long a line.
std::wstring command_line(std::wstring start, Arguments arguments);

enum class Build { kDll, kFastExe, kFullExe };

// Each command waits for the tool, and reports when it does not start. Paths are absolute.
class Tool {
 public:
  // Nothing when there is no Python to run it.
  static std::optional<Tool> find();

  // Whether the build succeeded and left `output`. What it writes to its error stream is dropped.
  bool build(Build kind, const std::wstring& script, const std::wstring& output) const;

  // These two return the exit code for the launcher.
  int run(const std::wstring& script, Arguments arguments) const;
  int forward(Arguments arguments, const std::wstring& folder) const;

  const std::wstring& folder() const { return folder_; }

 private:
  explicit Tool(const std::wstring& python_command);

  std::wstring prefix_;  // The command line up to the tool's own arguments.
  std::wstring folder_;
};

}  // namespace orvik::launchers
