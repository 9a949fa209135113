// What orvikc was asked to do, and where its companion files are.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvik::bootstrap {

struct Options {
  enum Mode { kBuild, kRun };
  Mode gmode = kBuild;
  std::string gscript = "arg_script.orvik";
  std::string goutname = "out2.exe";
};

// The answer to a command line that builds nothing.
struct Reply {
  std::vector<std::string> lines;
  int exit_code = 0;
};

// The process's arguments in the form of the argument file.
std::string join_arguments(const std::vector<std::string>& arguments);

// Arguments are separated by white space, and one that holds some stands in double quotes.
std::variant<Options, Reply> parse_command_line(std::string_view gargs);

// The parent of the program's folder if that is called "orvik", and otherwise ".".
std::string install_home(std::string_view program_folder);

}  // namespace orvik::bootstrap
