// How the launchers read their own command lines, and how they write those of other programs.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvik::launchers {

using Arguments = std::span<const std::wstring>;

// The words after the program's name, by the console launchers' own rules: spaces and tabs separate
// words, and a word that begins with a double quote runs to the next one. Nothing is an escape.
std::vector<std::wstring> split_arguments(std::wstring_view command_line);

// Appends the arguments so that a program which follows the standard Windows rules reads each back
// unchanged. False, with the line ending before it, at the first that would exceed `max_length`.
[[nodiscard]] bool append_quoted_args(std::wstring& line, Arguments arguments, size_t max_length);

}  // namespace orvik::launchers
