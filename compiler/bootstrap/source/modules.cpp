/*
 * Tries a fixed order of folders for a module's file and parses the first one that has content.
 * Parsing walks the original lines in step with their brace-rewritten form: the original goes into
 * the module's text, while the rewritten line shows by its indentation what stands at the top
 * level. The prefix is computed from the name alone and needs no file.
 */
#include "compiler/bootstrap/source/modules.h"

#include <algorithm>

#include "compiler/bootstrap/lexer/lexeme.h"
#include "compiler/bootstrap/source/braces.h"
#include "compiler/bootstrap/source/lines.h"
#include "support/concat.h"
#include "support/utf8.h"

namespace orvik::bootstrap {
namespace {

std::string mi_replace_dots(std::string_view name) {
  std::string path(name);
  std::ranges::replace(path, '.', '/');
  return path;
}

std::string mi_dir_of(const std::string& path) {
  return path.substr(0, path.find_last_of("/\\") + 1);
}

// The name that `line` declares by beginning with one of two keywords, or the empty text.
std::string_view declared_name(std::string_view line, std::string_view keyword,
                               std::string_view other_keyword) {
  if (!line.starts_with(keyword) && !line.starts_with(other_keyword)) return {};
  // Both keywords end in a blank, so the find succeeds: "def area(x)" leaves "area(x)", which the
  // next line cuts to "area".
  line.remove_prefix(line.find(' ') + 1);
  return {line.begin(), std::ranges::find_if_not(line, mi_is_word)};
}

// The top level is read from the text's lines as blocks in braces leave them, as in a script.
Module parse_module(std::string_view source) {
  Module module;
  std::vector<std::string> declarations;
  std::set<std::string_view> declared;
  const std::string_view text = mi_strip_header(source);
  const std::string indented = mi_brace_to_indent(text);
  const std::vector<std::string_view> top_lines = lines_of(indented);
  size_t number = 0;
  for (const std::string_view line : lines_of(text)) {
    const std::string_view top_line = number < top_lines.size() ? top_lines[number] : line;
    // Counted before the export branch can skip the rest, or each later line would be paired with
    // the wrong rewritten one.
    ++number;
    if (const auto names = after_keyword(line, "export")) {
      for (const std::string_view name : split_list(*names)) module.symbols.emplace_back(name);
      continue;
    }
    module.text += line;
    // This line is not trimmed, so an indented def or var declares nothing here. Classes are
    // looked for in the trimmed line and so count at any depth.
    const std::string_view value = declared_name(top_line, "def ", "var ");
    if (!value.empty() && declared.insert(value).second) declarations.emplace_back(value);
    const std::string_view type = declared_name(mi_trim(line), "class ", "struct ");
    if (!type.empty()) module.classes.emplace(type);
  }
  for (const std::string& name : declarations) module.classes.erase(name);
  if (module.symbols.empty()) module.symbols = std::move(declarations);
  return module;
}

}  // namespace

std::optional<Module> mi_read_module(std::string_view name, const SearchRoots& roots,
                                     Environment& environment) {
  const std::string beside_script = mi_dir_of(roots.script);
  // The order decides which file wins. For the script "app/main.orvik", std.path is tried as
  // "app/std/path.orvik", "std/path.orvik", "orvik/std/path.orvik" and
  // "app/../orvik/std/path.orvik", then under home.
  const std::string folders[] = {
      beside_script,   "", "orvik/", beside_script + "../orvik/", roots.home + "/orvik/",
      roots.home + "/"};
  for (const std::string& folder : folders) {
    const auto source = environment.find_file(concat(folder, mi_replace_dots(name), ".orvik"));
    if (source && !source->empty()) return parse_module(*source);
  }
  return std::nullopt;
}

std::string mi_prefix_of(std::string_view name) {
  std::string prefix = "mi_";
  for (const char c : name) {
    // A multi-byte character leaves one character in the prefix, not one for each of its bytes.
    if (!is_utf8_continuation(c)) prefix += mi_is_word(c) ? c : '_';
  }
  return prefix + '_';
}

}  // namespace orvik::bootstrap
