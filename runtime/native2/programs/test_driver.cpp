// The test drivers' files.
#include "runtime/native2/programs/test_driver.h"

#include <algorithm>

#include "support/windows/process.h"
#include "support/windows/utf16.h"

namespace orvik::native2 {
namespace {

const char* under_root(const char* path) {
  const std::wstring setting = environment_variable(L"ORVIK_TEST_ROOT");
  std::string root = narrow(setting.empty() ? program_folder() : setting);
  std::ranges::replace(root, '\\', '/');
  return rt2_str_concat(new_string(root + '/'), path);
}

[[noreturn]] void fail(const char* problem, const char* path) {
  rt2_fatal(rt2_str_concat(rt2_str_concat(problem, path), "\n"_literal));
}

}  // namespace

const char* read_input(const char* path) {
  path = under_root(path);
  const char* text = fileread(path);
  if (!text) fail("无法读取文件："_literal, path);
  return text;
}

void write_image(const char* path, const Rt2List* image) {
  path = under_root(path);
  if (!filewritebytes(path, image)) fail("无法写入文件："_literal, path);
}

}  // namespace orvik::native2
