// Cutting text into lines and fields, for the passes that run before the lexer.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace orvik::bootstrap {

// Each line keeps its line feed, so that together they are the text again.
std::vector<std::string_view> lines_of(std::string_view text);

// These drop blanks, tabs and line breaks.
std::string_view mi_trim(std::string_view text);
std::string_view mi_rtrim(std::string_view text);

// The blanks and tabs that `line` begins with.
std::string_view mi_indent_of(std::string_view line);

// The trimmed pieces between the separators, without the empty ones.
std::vector<std::string_view> split_list(std::string_view text, char separator = ',');

// The trimmed texts before and after the first `separator`, if there is one.
std::optional<std::pair<std::string_view, std::string_view>> split_at(std::string_view text,
                                                                      std::string_view separator);

// The trimmed rest of a line that, once trimmed, begins with `keyword` and a blank.
std::optional<std::string_view> after_keyword(std::string_view line, std::string_view keyword);

// A script or a module without its first line, if that begins with "important".
std::string_view mi_strip_header(std::string_view text);

}  // namespace orvik::bootstrap
