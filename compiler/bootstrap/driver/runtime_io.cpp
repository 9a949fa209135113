#include "compiler/bootstrap/driver/runtime_io.h"

#include <cstdio>

#include "runtime/c/c_runtime.h"

namespace orvik::bootstrap {
namespace {

Val value_of(const std::string& text) { return v_str(text.c_str()); }

}  // namespace

std::string fileread(const std::string& path) { return rt_as_cstr(rt_fileread(value_of(path))); }

// The runtime's text would end at a zero byte, and the rest of the script would go unseen.
std::string read_source(const std::string& path) {
  FILE* file = rt_fopen_utf8(path.c_str(), "rb");
  if (!file) return fileread(path);  // which tells the user why
  std::string bytes;
  char block[64 * 1024];
  for (size_t count = 0; (count = fread(block, 1, sizeof block, file)) > 0;) {
    bytes.append(block, count);
  }
  const bool failed = ferror(file) != 0;
  fclose(file);
  if (failed) return fileread(path);
  if (constexpr std::string_view kMark = "\xEF\xBB\xBF"; bytes.starts_with(kMark)) {
    bytes.erase(0, kMark.size());
  }
  return bytes;
}

void filewrite(const std::string& path, const std::string& text) {
  rt_filewrite(value_of(path), value_of(text));
}

void filemv(const std::string& source, const std::string& target) {
  rt_filemv(value_of(source), value_of(target));
}

void print(const std::string& line) {
  rt_print_val(value_of(line));
  rt_print_nl();
}

std::optional<std::string> RuntimeEnvironment::find_file(const std::string& path) {
  if (!rt_truth(rt_fileexists(value_of(path)))) return std::nullopt;
  return read_source(path);
}

}  // namespace orvik::bootstrap
