// What reads text that comes from outside: JSON, patterns and UTF-8.
#include <cstring>
#include <random>
#include <regex>
#include <vector>

#include "tests/runtime/c/values.h"

namespace orvik {
namespace {

TEST(Json, IsRead) {
  const struct {
    const char *text, *value;
  } cases[] = {
      {" {\t\"a\" : [ true,false ,null ],\r\n\"b\":{},\"a\":[]} ", "{'a': [], 'b': {}}"},
      {"[-12, 007, 1e3, -.5, 2.]", "[-12, 7, 1000.0, -0.5, 2.0]"},
      {"[-9223372036854775808, 9223372036854775808]",
       "[-9223372036854775808, 9.223372036854776e+18]"},
      {R"("\u0041\u00E9\u4e2d\ud83d\ude00\/\q\n")", R"('Aé中😀/q\n')"},
      {R"("\ud83d!\ude00\ud83d\u0041")", "'\uFFFD!\uFFFD\uFFFDA'"},
      {R"("a\u0000b")", "'a'"},
  };
  for (const auto& c : cases) EXPECT_GIVES(rt_json_parse(v_str(c.text)), c.value);
}

TEST(Json, IsRefused) {
  // Properly closed, but nested 100000 deep: it must be refused rather than exhaust the stack.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  for (const char* text : {"",        "-",     "[-]",     "-.",    "-e5",         "-E+",
                           "[-.]",    "12abc", "truex",   "nul",   "[1,2",        "[1,",
                           "[",       "{",     "[1,2,]",  "[1 2]", R"({"a":1,})", R"({"a":1,)",
                           R"({"a")", "{1:2}", R"("abc)", R"("\)", R"("\u00)",    deep.c_str()}) {
    EXPECT_GIVES(rt_json_parse(v_str(text)), "ValueError: JSON 解析失败") << text;
  }
}

TEST(Json, IsWritten) {
  static Fn function;
  // Keys become strings, so 3 turns into "3". The float 2.0 is written as 2, and a function, which
  // JSON cannot hold, as null.
  const Val v =
      rt_dict_of(2, v_int(3), rt_arr_of(4, v_float(2), v_bool(1), v_fn(&function), v_dict()),
                 v_str("中/"), v_str("\"\\\n\x01"));
  EXPECT_STREQ(rt_json_dumps(v).s, R"({"3":[2,true,null,{}],"中/":"\"\\\n\u0001"})");
}

TEST(Patterns, HaveTheirOwnCorners) {
  // Empty matches are left out, and ^ holds again where the previous match ended. Parentheses,
  // bars, a leading star and a $ before the end are ordinary characters, and a class without its
  // bracket runs to the end of the pattern. Matching goes by bytes: [^a].. takes the three bytes
  // of 你.
  const struct {
    const char *text, *pattern, *matches;
  } cases[] = {
      {"a1b22c333", "\\d*", "['1', '22', '333']"},
      {"aaa", "^a", "['a', 'a', 'a']"},
      {"bab", "b$", "['b']"},
      {"ab", "a$*b", "['ab']"},
      {"a-b]", "[a-]+", "['a-']"},
      {"]", "[]]", "[]"},
      {"abc", "[^a", "['b', 'c']"},
      {"a*(b|)", "*(b|)", "['*(b|)']"},
      {"a\\D", "\\D", "['D']"},
      {"a\\", "a\\", "['a\\\\']"},
      {"你a", "[^a]..", "['你']"},
  };
  for (const auto& c : cases) {
    EXPECT_GIVES(rt_re_findall(v_str(c.text), v_str(c.pattern)), c.matches) << c.pattern;
  }
  // Empty matches are not replaced either, so no # appears beside the letters.
  EXPECT_GIVES(rt_re_replace(v_str("a1b22c"), v_str("\\d*"), v_str("#")), "'a#b#c'");
}

// The same pieces of text on every run, strung together at random.
class Generated : public testing::Test {
 protected:
  // The standard fixes the output of this engine but not that of its distributions, so taking the
  // remainder gives the same texts with every library. The bound must not be zero.
  size_t below(size_t bound) { return random_() % bound; }

  std::string text_from(const std::vector<const char*>& pieces, size_t longest) {
    std::string text;
    for (size_t count = below(longest + 1); count > 0; count--)
      text += pieces[below(pieces.size())];
    return text;
  }

  std::string mutated(std::string text) {
    // Makes up to three edits and stops once the text is empty, since below(0) would divide by
    // zero.
    for (size_t edits = below(4); edits > 0 && !text.empty(); edits--) {
      const size_t at = below(text.size());
      switch (below(4)) {
        case 0: text.resize(at); break;
        case 1: text.erase(at, 1); break;
        case 2: text.insert(at, text.substr(below(text.size()), 4)); break;
        // A new byte is between 1 and 255. A zero would end the text early for the runtime, which
        // is given C strings.
        default: text[at] = static_cast<char>(1 + below(255));
      }
    }
    return text;
  }

 private:
  std::mt19937 random_{2024};
};

TEST_F(Generated, WhateverJsonIsReadCanBeWrittenAndReadAgain) {
  int accepted = 0;
  for (int round = 0; round < 20000; round++) {
    const std::string text =
        mutated(R"({"a\n":[1,-2.5e3,true,null,{"\ud83d\ude00":"\u4e2d"}],"":[]})");
    Val first, second;
    // Edits often break the text, and a refusal is a valid outcome. What matters is that anything
    // accepted settles at once: writing, reading and writing again gives the same text.
    if (!rt_json_read(str(text).s, &first)) continue;
    accepted++;
    const Val written = rt_json_dumps(first);
    ASSERT_TRUE(rt_json_read(written.s, &second)) << text;
    ASSERT_STREQ(rt_json_dumps(second).s, written.s) << text;
  }
  // Guards against a reader that refuses nearly everything. About a quarter of the 20000 rounds
  // make no edit at all, so 5000 is a low bar.
  EXPECT_GT(accepted, 5000);
}

TEST_F(Generated, PatternsMatchAsTheStandardLibrarysDo) {
  for (int round = 0; round < 3000; round++) {
    const std::string pattern =
        text_from({"a", "b*", ".", ".*", "a?", "\\d+", "\\w?", "\\s", "[a-b]+", "[^a]*", "\\."}, 4);
    const std::string text = text_from({"a", "b", "1", " ", "."}, 6);
    std::smatch match;
    // The match is the first that the library prefers from the start of the text, and only then is
    // its length compared. std::regex_match would instead go on looking for one that covers
    // everything.
    const bool whole = std::regex_search(text, match, std::regex("^" + pattern)) &&
                       match.str().size() == text.size();
    ASSERT_EQ(rt_re_match(str(text), str(pattern)).i, whole) << pattern << " on " << text;

    const Val damaged = str(mutated(pattern + "[^$]\\")), subject = str(mutated(text));
    // No answer is known for a damaged pattern, but replacing matches with nothing can never make
    // the text longer.
    ASSERT_LE(std::strlen(rt_re_replace(subject, damaged, str("")).s), std::strlen(subject.s));
  }
}

// The cursor of a text, wherever the last cut left it, must agree with a walk from the start.
TEST_F(Generated, CutsOfDamagedUtf8DoNotDependOnEarlierOnes) {
  for (int round = 0; round < 1000; round++) {
    const std::string text = mutated(text_from({"a", "é", "界", "😀"}, 40));
    const Val v = str(text);
    const int64_t count = rt_len(v).i;
    // The plain walk to compare with: the first byte alone decides the step, so 界, which begins
    // with 0xE7, takes 1 + 1 + 1 = 3 bytes, and a stray continuation byte takes one. A character
    // cut off at the end may step past it, hence the last min.
    const auto offset = [&](int64_t index) {
      size_t at = 0;
      for (index = std::min(index, count); index > 0 && at < text.size(); index--) {
        const auto first = static_cast<uint8_t>(text[at]);
        at += 1 + (first >= 0xC0) + (first >= 0xE0) + (first >= 0xF0);
      }
      return std::min(at, text.size());
    };
    for (int cut = 0; cut < 30; cut++) {
      // Starts jump back and forth and may lie one past the end, with lengths from 1 to 3, so the
      // remembered place is often ahead of the one wanted.
      const auto from = static_cast<int64_t>(below(count + 2)), to = from + 1 + cut % 3;
      ASSERT_EQ(rt_strcut(v, v_int(from), v_int(to)).s,
                text.substr(offset(from), offset(to) - offset(from)));
    }
    // Reversing damaged text must not read or add bytes beyond those it has.
    ASSERT_LE(std::strlen(rt_slice(v, v_null(), v_null(), v_int(-1)).s), text.size());
    rt_val_free(v);
  }
}

}  // namespace
}  // namespace orvik
