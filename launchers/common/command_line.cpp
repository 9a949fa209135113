#include "launchers/common/command_line.h"

#include <algorithm>

#include "support/quoting.h"

namespace orvik::launchers {
namespace {

constexpr std::wstring_view kBlanks = L" \t";

void skip(std::wstring_view& text, size_t count) {
  text.remove_prefix(std::min(count, text.size()));
}

// Takes the word that `text` begins with, and the blanks after it.
std::wstring take_word(std::wstring_view& text) {
  const bool quoted = text.starts_with(L'"');
  if (quoted) skip(text, 1);
  std::wstring word(text.substr(0, text.find_first_of(quoted ? L"\"" : kBlanks)));
  skip(text, word.size() + 1);
  skip(text, text.find_first_not_of(kBlanks));
  return word;
}

bool append_quoted_arg(std::wstring& line, std::wstring_view argument, size_t max_length) {
  const std::wstring addition = L' ' + quote_argument(argument);
  if (line.size() + addition.size() > max_length) return false;
  line += addition;
  return true;
}

}  // namespace

std::vector<std::wstring> split_arguments(std::wstring_view command_line) {
  skip(command_line, command_line.find_first_not_of(kBlanks));
  take_word(command_line);
  std::vector<std::wstring> arguments;
  while (!command_line.empty()) arguments.push_back(take_word(command_line));
  return arguments;
}

bool append_quoted_args(std::wstring& line, Arguments arguments, size_t max_length) {
  for (const std::wstring& argument : arguments) {
    if (!append_quoted_arg(line, argument, max_length)) return false;
  }
  return true;
}

}  // namespace orvik::launchers
