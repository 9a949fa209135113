#include "compiler/bootstrap/driver/runtime_io.h"

#include "runtime/c/c_runtime.h"

namespace orvik::bootstrap {
namespace {

Val value_of(const std::string& text) { return v_str(text.c_str()); }

}  // namespace

std::string fileread(const std::string& path) { return rt_as_cstr(rt_fileread(value_of(path))); }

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
  return fileread(path);
}

}  // namespace orvik::bootstrap
