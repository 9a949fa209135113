#include "launchers/orvik-serve-client/reply.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvik::launchers {
namespace {

TEST(Reply, DecodesTheOutput) {
  const std::pair<std::string, std::string> cases[] = {
      {R"(\"\\\/\n\r\t\b\f\q)", "\"\\/\n\r\t\b\fq"},
      {R"(\u0041\u00e9\u4E2D中)", "Aé中中"},
      {R"(\uzz41)", "A"},
      {R"(\ud800\udc00\udbff\udfff)", "\U00010000\U0010FFFF"},
      {R"(\ud83d\ud83d\ude00\ude00)", "\xED\xA0\xBD😀\xED\xB8\x80"},
  };
  for (const auto& [escaped, output] : cases) {
    EXPECT_EQ(parse_reply(R"({"out": ")" + escaped + R"(","more":"text"})").output, output);
  }
}

TEST(Reply, ReadsFieldsInAnyOrderAndDoesWithoutThem) {
  const ServeReply full = parse_reply(R"({"out":"code","ms": 1.5,"tier":"interp","code": -2})");
  EXPECT_EQ(full.code, -2);
  EXPECT_EQ(full.milliseconds, 1);
  EXPECT_EQ(full.tier, "interp");
  EXPECT_EQ(parse_reply(R"({"code":3221225477})").code, static_cast<int>(0xC0000005));

  const ServeReply bare = parse_reply(R"({"tier": "dll"})");
  EXPECT_EQ(bare.code, 0);
  EXPECT_EQ(bare.tier, "?");
  EXPECT_EQ(bare.output, "");
}

TEST(Reply, StaysInsideALineThatEndsAnywhere) {
  const std::string_view line = R"({"code":12,"out":"a\\\ud83d\ude00\n"})";
  for (size_t size = 0; size <= line.size(); ++size) {
    const std::vector<char> exact(line.begin(), line.begin() + size);
    EXPECT_LE(parse_reply({exact.data(), exact.size()}).code, 12);
  }
}

}  // namespace
}  // namespace orvik::launchers
