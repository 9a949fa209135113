#include "launchers/orvik-serve-client/reply.h"

#include <charconv>
#include <cstdlib>

#include "support/utf8.h"

namespace orvik::launchers {
namespace {

constexpr size_t kNowhere = std::string_view::npos;
constexpr size_t kHexDigits = 4;
constexpr char32_t kHighSurrogates = 0xD800;
constexpr char32_t kLowSurrogates = 0xDC00;
constexpr char32_t kSurrogatesOfAKind = 0x400;
constexpr char32_t kFirstPaired = 0x10000;

// All that follows the colon of `key`. The same word as a string's value has no colon after it.
std::string_view after_key(std::string_view object, std::string_view key) {
  const std::string quoted = '"' + std::string(key) + '"';
  for (size_t at = object.find(quoted); at != kNowhere; at = object.find(quoted, at + 1)) {
    const size_t next = object.find_first_not_of(" \t\r\n", at + quoted.size());
    if (next != kNowhere && object[next] == ':') return object.substr(next + 1);
  }
  return {};
}

std::string_view find_tier(std::string_view line) {
  for (const std::string_view tier : {"dll", "full", "interp"}) {
    if (line.find(R"("tier":")" + std::string(tier) + '"') != kNowhere) return tier;
  }
  return "?";
}

char take(std::string_view& text) {
  const char first = text.front();
  text.remove_prefix(1);
  return first;
}

bool starts_with_unit(std::string_view text) {
  return text.starts_with("\\u") && text.size() >= 2 + kHexDigits;
}

// Takes one \uXXXX. What is no hexadecimal digit counts as 0.
char32_t take_unit(std::string_view& text) {
  text.remove_prefix(2);
  char32_t unit = 0;
  for (size_t i = 0; i < kHexDigits; ++i) {
    const char digit = take(text);
    unsigned value = 0;
    std::from_chars(&digit, &digit + 1, value, 16);
    unit = unit * 16 + value;
  }
  return unit;
}

// Takes one \uXXXX, or two when they are a surrogate pair.
char32_t take_code_point(std::string_view& text) {
  const char32_t first = take_unit(text);
  const char32_t high = first - kHighSurrogates;
  if (high >= kSurrogatesOfAKind || !starts_with_unit(text)) return first;
  std::string_view rest = text;
  const char32_t low = take_unit(rest) - kLowSurrogates;
  if (low >= kSurrogatesOfAKind) return first;
  text = rest;
  return kFirstPaired + high * kSurrogatesOfAKind + low;
}

char unescape(char letter) {
  switch (letter) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'b': return '\b';
    case 'f': return '\f';
    default: return letter;
  }
}

// Decodes the first string in `text`.
std::string decode_string(std::string_view text) {
  const size_t quote = text.find('"');
  if (quote == kNowhere) return {};
  text.remove_prefix(quote + 1);
  std::string decoded;
  while (!text.empty() && text.front() != '"') {
    if (starts_with_unit(text)) {
      append_utf8(decoded, take_code_point(text));
    } else {
      const char byte = take(text);
      decoded += byte == '\\' && !text.empty() ? unescape(take(text)) : byte;
    }
  }
  return decoded;
}

}  // namespace

int64_t integer_field(std::string_view object, std::string_view key) {
  return std::strtoll(std::string(after_key(object, key)).c_str(), nullptr, 10);
}

ServeReply parse_reply(std::string_view line) {
  // An exit code has 32 bits, whether the server writes it with a sign or without.
  return {.code = static_cast<int>(integer_field(line, "code")),
          .milliseconds = integer_field(line, "ms"),
          .tier = find_tier(line),
          .output = decode_string(after_key(line, "out"))};
}

}  // namespace orvik::launchers
