#pragma once

#include <string_view>

namespace orvik {

// Unbuffered output of UTF-8 text. A console shows it legibly whatever its code page; a pipe or a
// file gets the bytes unchanged.
void write_output(std::string_view text);
void write_error(std::string_view text);

}  // namespace orvik
