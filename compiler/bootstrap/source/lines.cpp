/*
 * Cuts text without copying it: the results are views into the caller's text, which has to outlive
 * them. Lines and list items are both consumed from the front through one helper, and the
 * functions that return fields trim what they cut.
 */
#include "compiler/bootstrap/source/lines.h"

#include <algorithm>

namespace orvik::bootstrap {
namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n";

// Removes from `text`, and returns, everything up to and including the first `last`.
std::string_view take_through(std::string_view& text, char last) {
  // Without `last` in the text, the min turns npos into the size and everything left is taken. A
  // text that is not empty thus always gets shorter, which ends the callers' loops.
  const std::string_view taken = text.substr(0, std::min(text.find(last), text.size()) + 1);
  text.remove_prefix(taken.size());
  return taken;
}

}  // namespace

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) lines.push_back(take_through(text, '\n'));
  return lines;
}

std::string_view mi_rtrim(std::string_view text) {
  return text.substr(0, text.find_last_not_of(kWhiteSpace) + 1);
}

std::string_view mi_trim(std::string_view text) {
  // For white space alone the search gives npos, and substr throws on a start beyond the end. The
  // min yields an empty text instead.
  return mi_rtrim(text.substr(std::min(text.find_first_not_of(kWhiteSpace), text.size())));
}

std::string_view mi_indent_of(std::string_view line) {
  return line.substr(0, line.find_first_not_of(" \t"));
}

std::vector<std::string_view> split_list(std::string_view text, char separator) {
  std::vector<std::string_view> items;
  while (!text.empty()) {
    std::string_view item = take_through(text, separator);
    if (item.ends_with(separator)) item.remove_suffix(1);
    item = mi_trim(item);
    if (!item.empty()) items.push_back(item);
  }
  return items;
}

std::optional<std::pair<std::string_view, std::string_view>> split_at(std::string_view text,
                                                                      std::string_view separator) {
  const size_t at = text.find(separator);
  if (at == std::string_view::npos) return std::nullopt;
  return std::pair(mi_trim(text.substr(0, at)), mi_trim(text.substr(at + separator.size())));
}

std::optional<std::string_view> after_keyword(std::string_view line, std::string_view keyword) {
  line = mi_trim(line);
  // After trimming, a keyword with only blanks behind it has no blank left and is refused, so a
  // result is never empty.
  if (!line.starts_with(keyword) || !line.substr(keyword.size()).starts_with(' ')) {
    return std::nullopt;
  }
  return mi_trim(line.substr(keyword.size()));
}

std::string_view mi_strip_header(std::string_view text) {
  if (text.starts_with("important")) take_through(text, '\n');
  return text;
}

}  // namespace orvik::bootstrap
