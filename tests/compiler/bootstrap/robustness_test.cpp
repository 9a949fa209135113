// No input may crash or hang the compiler. These run under the sanitizers.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "tests/compiler/bootstrap/fixture.h"

namespace orvik::bootstrap {
namespace {

constexpr int kMany = 50'000;

TEST(Robustness, DeepNestingIsACompileError) {
  // Some openers nest several kinds of construct per repeat, so the limit has to hold across
  // expressions and blocks together. Other messages may stand beside the one about depth.
  for (const char* opener :
       {"f(", "a[", "a.b(new C(", "f([-(not {1: ", "if a ", "if a {\n", "match a case 1: try "}) {
    FakeEnvironment environment;
    EXPECT_FALSE(environment.compile(repeated(opener, kMany)));
    EXPECT_THAT(environment.lines, testing::Contains(testing::HasSubstr("嵌套过深"))) << opener;
  }
}

// These have as many links as the test above has openers, but side by side, so their number must
// not count as depth.
TEST(Robustness, LongChainsAreNotNesting) {
  for (const char* link : {" + a", ".b(c)[d]", "\nelse if a b"}) {
    EXPECT_TRUE(FakeEnvironment().compile("if a b" + repeated(link, kMany))) << link;
  }
}

// The language tests, by their paths from the folder of the module tests.
std::map<std::string, std::string> example_files() {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  for (const fs::path& path : fs::recursive_directory_iterator(LANGUAGE_TESTS)) {
    if (path.extension() != ".orvik") continue;
    std::ifstream file(path);
    files[path.lexically_relative(LANGUAGE_TESTS "/modules")].assign(
        std::istreambuf_iterator<char>(file), {});
  }
  return files;
}

// Cuts, repeats and overwrites a few pieces of `text`.
std::string mutated(std::string text, std::mt19937& random) {
  constexpr std::string_view kMarks = "{}[]()\"'\\\n\r\t #.,:=<-\x80\xE5";
  // An edit can empty the text, and the remainder by its size would then divide by zero.
  for (unsigned edits = 1 + random() % 4; edits > 0 && !text.empty(); --edits) {
    const size_t at = random() % text.size();
    switch (random() % 4) {
      case 0: text.erase(at, random() % 12); break;
      case 1: text.insert(at, text.substr(random() % text.size(), random() % 40)); break;
      // The last two marks are a lone continuation byte and a lead byte, which break up UTF-8
      // characters.
      case 2: text[at] = kMarks[random() % kMarks.size()]; break;
      // Cuts off the rest in one of eight cases and otherwise changes nothing, so that most
      // programs keep their length.
      default: text.resize(random() % 8 == 0 ? at : text.size());
    }
  }
  return text;
}

TEST(Robustness, MutatedProgramsTranslateOrSayWhyNot) {
  const auto files = example_files();
  // Without the examples the loops below would run over nothing and pass.
  ASSERT_TRUE(files.contains("lib/geo.orvik"));
  // The fixed seed gives the same sequence of numbers in each run, so a failure can be repeated.
  std::mt19937 random(4);
  for (int round = 0; round < 150; ++round) {
    FakeEnvironment environment;
    // All files are changed before the first is compiled, so that imports read changed modules
    // too.
    for (const auto& [path, text] : files) environment.files[path] = mutated(text, random);
    for (const auto& [path, text] : environment.files) {
      // A message left from the file before would hide a failure that reports nothing.
      environment.lines.clear();
      const bool translated = environment.compile(text).has_value();
      ASSERT_TRUE(translated || !environment.lines.empty()) << text;
    }
  }
}

}  // namespace
}  // namespace orvik::bootstrap
