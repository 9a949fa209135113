/*
 * Checks how a command line becomes options or a reply, and how the install home is found from a
 * folder. outcome() flattens either result of parse_command_line() into one string, so that a
 * single table of Case pairs covers both. The output of join_arguments() goes back through the
 * same parser.
 */
#include "compiler/bootstrap/driver/command_line.h"

#include <gtest/gtest.h>

#include "support/concat.h"
#include "tests/compiler/bootstrap/fixture.h"

namespace orvik::bootstrap {
namespace {

// "MODE|SCRIPT|OUTPUT", or the exit code and the first line of the reply.
std::string outcome(std::string_view arguments) {
  const auto command = parse_command_line(arguments);
  if (const auto* reply = std::get_if<Reply>(&command)) {
    return concat(reply->exit_code, ' ', reply->lines[0]);
  }
  const auto& [mode, script, output] = std::get<Options>(command);
  return concat(mode == Options::kRun ? "run" : "build", '|', script, '|', output);
}

TEST(CommandLine, GivesOptionsOrAReply) {
  // A quote inside a word is kept as written, and an unclosed one runs to the end. Commands are
  // matched by case, so "Run" is taken for the script and "a" is left over.
  const Case cases[] = {
      {" \r\n", "build|arg_script.orvik|out2.exe"},
      {"a.orvik", "build|a.orvik|out2.exe"},
      {"run\t\"my dir\\a\"\n-o \"b\nc", "run|my dir\\a|b\nc"},
      {"build a\"b -o \"c\"", "build|a\"b|c"},
      {"--help x", "0 用法：orvikc [run|build] <脚本> [-o 输出]  或  orvikc version"},
      {"run \"\" a", "2 orvikc: 缺少脚本文件"},
      {"a -o", "2 orvikc: -o 缺少输出文件名"},
      {"Run a", "2 orvikc: 未知参数  a"},
      {"a -o x -o y", "2 orvikc: 未知参数  -o"},
  };
  for (const auto& [arguments, expected] : cases) EXPECT_EQ(outcome(arguments), expected);
  // The leading empty element does not become an empty script, as the quoted "" in the table does.
  EXPECT_EQ(outcome(join_arguments({"", "my dir/a", "-o", "b"})), "build|my dir/a|b");
}

TEST(CommandLine, FindsTheHomeAboveAFolderCalledOrvik) {
  // The last folder must be exactly "orvik" with something before it, or the home is ".".
  const Case cases[] = {{"C:\\tools\\orvik", "C:\\tools"}, {"C:/orvik", "C:"}, {"C:\\Orvik", "."},
                        {"C:\\orvik\\bin", "."},           {"\\orvik", "."},   {"orvik", "."}};
  for (const auto& [folder, home] : cases) EXPECT_EQ(install_home(folder), home) << folder;
}

}  // namespace
}  // namespace orvik::bootstrap
