#pragma once

#include <string>
#include <string_view>

namespace orvik {

// `argument` in double quotes, escaped so that a program which splits its command line by the
// standard Windows rules reads it back unchanged. This is not quoting for cmd.exe.
std::wstring quote_argument(std::wstring_view argument);

}  // namespace orvik
