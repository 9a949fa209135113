#include "compiler/bootstrap/driver/command_line.h"

#include <algorithm>

#include "support/concat.h"

namespace orvik::bootstrap {
namespace {

constexpr int kUsageError = 2;
constexpr char kUsage[] = "用法：orvikc [run|build] <脚本> [-o 输出]  或  orvikc version";
constexpr char kVersion[] = "orvikc (Orvik 自举编译器) v" ORVIK_VERSION " · 子集模式";

// Removes the first argument from `rest`. It is empty at the end.
std::string next_arg(std::string_view& rest) {
  constexpr std::string_view kWhiteSpace = " \t\r\n";
  rest.remove_prefix(std::min(rest.find_first_not_of(kWhiteSpace), rest.size()));
  const bool is_quoted = rest.starts_with('"');
  if (is_quoted) rest.remove_prefix(1);
  std::string argument(rest.substr(0, rest.find_first_of(is_quoted ? "\"" : kWhiteSpace)));
  rest.remove_prefix(std::min(argument.size() + 1, rest.size()));
  return argument;
}

}  // namespace

std::string join_arguments(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) {
    const std::string_view quote = argument.find(' ') == std::string::npos ? "" : "\"";
    append(text, quote, argument, quote, ' ');
  }
  return text;
}

std::variant<Options, Reply> parse_command_line(std::string_view gargs) {
  Options options;
  std::string word = next_arg(gargs);
  if (word.empty()) return options;
  if (word == "version" || word == "--version") return Reply{{kVersion}};
  if (word == "help" || word == "--help") return Reply{{kUsage}};

  if (word == "run" || word == "build") {
    if (word == "run") options.gmode = Options::kRun;
    word = next_arg(gargs);
    if (word.empty()) return Reply{{"orvikc: 缺少脚本文件"}, kUsageError};
  }
  options.gscript = word;

  word = next_arg(gargs);
  if (word == "-o") {
    options.goutname = next_arg(gargs);
    if (options.goutname.empty()) return Reply{{"orvikc: -o 缺少输出文件名"}, kUsageError};
    word = next_arg(gargs);
  }
  if (!word.empty()) return Reply{{"orvikc: 未知参数  " + word, kUsage}, kUsageError};
  return options;
}

std::string install_home(std::string_view program_folder) {
  const size_t separator = program_folder.find_last_of("/\\");
  const bool has_parent = separator != std::string_view::npos && separator > 0;
  if (!has_parent || program_folder.substr(separator + 1) != "orvik") return ".";
  return std::string(program_folder.substr(0, separator));
}

}  // namespace orvik::bootstrap
