/*
 * Checks the exact bytes that the UTF-8 and JSON helpers append to a string.
 */
#include <gtest/gtest.h>

#include "support/json.h"
#include "support/utf8.h"

namespace orvik {
namespace {

TEST(Utf8, EncodesBothEndsOfEachLength) {
  std::string text;
  for (const char32_t point : {0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF}) {
    append_utf8(text, point);
  }
  EXPECT_EQ(text, "\x7F\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF");
}

TEST(Json, EscapesQuotesAndControlsOnly) {
  std::string text;
  append_json_escaped(text, "\"\\\n\r\t\b\f\x1F/中");
  append_json_escaped(text, "\b\f\n", RareControls::kByNumber);
  EXPECT_EQ(text, R"(\"\\\n\r\t\b\f\u001f/中\u0008\u000c\n)");
}

}  // namespace
}  // namespace orvik
