// Importing is text splicing: a line `import "file"` is replaced by that file, before tokenizing.
#pragma once

#include <optional>
#include <string>

namespace orvik::native {

class SourceFiles {
 public:
  virtual ~SourceFiles() = default;
  virtual bool file_exists(const std::string& path) = 0;
  virtual std::optional<std::string> read_file(const std::string& path) = 0;
};

// The file at `path` with everything that it imports, each line ending in a line feed.
std::string expand_imports(const std::string& path, SourceFiles& files);

}  // namespace orvik::native
