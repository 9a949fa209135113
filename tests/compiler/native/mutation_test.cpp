// Damaged input must be built or refused. The sanitizers judge the rest.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "compiler/native/codegen/backend.h"
#include "compiler/native/common/error.h"
#include "compiler/native/front/parser.h"

namespace orvik::native {
namespace {

constexpr int kMutantsPerSample = 250;

std::set<std::string> samples() {
  std::set<std::string> texts;
  for (const auto& file : std::filesystem::directory_iterator(SAMPLES)) {
    std::ifstream stream(file.path());
    texts.emplace(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
  }
  return texts;
}

std::string mutate(std::string text, std::mt19937& random) {
  for (size_t edits = 1 + random() % 3; edits > 0 && !text.empty(); --edits) {
    const size_t at = random() % text.size(), length = 1 + random() % 12;
    const std::string piece = text.substr(random() % text.size(), length);
    switch (random() % 8) {
      case 0: text.resize(at); break;
      case 1: text[at] = static_cast<char>(random()); break;
      case 2: text.erase(at, length); break;
      case 3: text.insert(at, piece); break;
      case 4: text.replace(at, length, piece); break;
      default: text[at] = piece[0];
    }
  }
  return text;
}

void try_mutants(const std::set<std::string>& originals, auto compile) {
  std::mt19937 random(1);
  int built = 0, refused = 0;
  for (const std::string& original : originals) {
    for (int i = 0; i < kMutantsPerSample; ++i) {
      try {
        ASSERT_TRUE(compile(mutate(original, random)).starts_with("MZ"));
        ++built;
      } catch (const CompileError& error) {
        ASSERT_EQ(std::ranges::count(error.report(), '\n'), 1) << error.report();
        ++refused;
      }
    }
  }
  EXPECT_GT(std::min(built, refused), kMutantsPerSample / 2);
}

TEST(Mutation, OfSource) {
  try_mutants(samples(), [](const std::string& source) {
    return backend_compile(parse_program(lex_tokenize(source)));
  });
}

TEST(Mutation, OfRows) {
  std::set<std::string> programs;
  for (const std::string& source : samples())
    programs.insert(parse_program(lex_tokenize(source)).text);
  try_mutants(programs, [](const std::string& rows) { return backend_compile({rows}); });
}

}  // namespace
}  // namespace orvik::native
