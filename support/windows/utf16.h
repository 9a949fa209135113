// Text is UTF-8 everywhere in the project, and UTF-16 only at a call into Windows.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace orvik {

// Both replace what they cannot convert, and never fail.
std::wstring widen(std::string_view text, UINT code_page = CP_UTF8);
std::string narrow(std::wstring_view text, UINT code_page = CP_UTF8);

}  // namespace orvik
