#include "compiler/native/front/imports.h"

#include <algorithm>

#include "compiler/native/common/error.h"
#include "compiler/native/common/text.h"
#include "compiler/native/front/tokenizer.h"

namespace orvik::native {
namespace {

constexpr int kMaxDepth = 8;
constexpr std::string_view kImport = "import ";
constexpr std::string_view kPathSeparators = "/\\";

bool has_path_sep(std::string_view path) {
  return path.find_first_of(kPathSeparators) != std::string_view::npos;
}

std::string_view path_dir(std::string_view path) {
  return has_path_sep(path) ? path.substr(0, path.find_last_of(kPathSeparators)) : "";
}

// What stands between the first two double quotes.
std::string_view quoted_text(std::string_view text) {
  take_until(text, '"');
  const size_t end = text.find('"');
  return end == std::string_view::npos ? "" : text.substr(0, end);
}

// A bare name is looked for beside the importer; any other path is used as it is written.
std::string imported_path(const std::string& importer, std::string_view line) {
  const std::string_view name = quoted_text(line);
  if (name.empty()) {
    throw CompileError(ExitCode::kInvalidImport,
                       concat("bad import syntax in ", importer, ": ", quotable(line)));
  }
  if (has_path_sep(name) || !has_path_sep(importer)) return std::string(name);
  return concat(path_dir(importer), "/", name);
}

// The text of one file, which like any text in the language ends at its first zero byte.
std::string read_source(const std::string& path, SourceFiles& files) {
  if (!files.file_exists(path)) {
    throw CompileError(ExitCode::kMissingSource, "cannot open source file: " + path);
  }
  std::optional<std::string> text = files.read_file(path);
  if (!text) throw CompileError(ExitCode::kFileFailure, "");
  text->resize(std::min(find_byte(*text, '\0'), text->size()));
  text->erase(0, text->size() - without_byte_order_mark(*text).size());
  if (!text->empty() && text->back() != '\n') *text += '\n';
  return std::move(*text);
}

std::string expand(const std::string& path, int depth, SourceFiles& files) {
  if (depth > kMaxDepth) {
    throw CompileError(ExitCode::kInvalidImport, "import nesting too deep at " + path);
  }
  std::string source = read_source(path, files);
  if (find_text(source, kImport) == std::string_view::npos) return source;

  std::string expanded;
  for (std::string_view rest = source; !rest.empty(); expanded += '\n') {
    const std::string_view line = take_until(rest, '\n');
    if (const std::string_view code = trim_left(line); code.starts_with(kImport)) {
      expanded += expand(imported_path(path, code), depth + 1, files);
    } else {
      expanded += line;
    }
  }
  return expanded;
}

}  // namespace

std::string expand_imports(const std::string& path, SourceFiles& files) {
  return expand(path, 0, files);
}

}  // namespace orvik::native
