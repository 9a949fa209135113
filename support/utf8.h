#pragma once

#include <string>

namespace orvik {

// Appends the one to four bytes that encode `code_point`.
void append_utf8(std::string& out, char32_t code_point);

// Whether `byte` continues a character rather than starting one.
constexpr bool is_utf8_continuation(char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace orvik
