/*
 * Lets tests run the compiler in memory: a test fills the files before compile(), which passes the
 * fake itself as the environment, and reads the reported lines afterwards.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/bootstrap/compiler.h"

namespace orvik::bootstrap {

// Files in a map, and a record of what the compiler said.
struct FakeEnvironment final : Environment {
  std::optional<std::string> find_file(const std::string& path) override {
    const auto file = files.find(path);
    return file == files.end() ? std::nullopt : std::optional(file->second);
  }
  void report(const std::string& line) override { lines.push_back(line); }

  // The lines of an earlier call are kept, so a caller that compiles repeatedly must clear them
  // itself.
  std::optional<Program> compile(std::string_view script) {
    return translate(script, {"a.orvik", "."}, *this);
  }

  std::map<std::string, std::string> files;
  std::vector<std::string> lines;
};

// Both are views, so the text must outlive the Case, as string literals do.
struct Case {
  std::string_view input;
  std::string_view expected;
};

inline std::string repeated(std::string_view text, int times) {
  std::string out;
  while (times-- > 0) out += text;
  return out;
}

}  // namespace orvik::bootstrap
