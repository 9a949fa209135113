// tarnc.exe: the driver on the Windows command line, file system and console.

#include <vector>

#include "compiler/native/driver.h"
#include "support/windows/console.h"
#include "support/windows/files.h"
#include "support/windows/handle.h"
#include "support/windows/utf16.h"

namespace orvik::native {
namespace {

class WindowsHost : public Host {
 public:
  bool file_exists(const std::string& path) override {
    const DWORD attributes = GetFileAttributesW(widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }

  std::optional<std::string> read_file(const std::string& path) override {
    return orvik::read_file(widen(path));
  }

  // Half an executable is worse than none, so what cannot be finished is deleted.
  bool write_file(const std::string& path, std::string_view bytes) override {
    const std::wstring name = widen(path);
    Handle file = own_file(CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    if (write_all(file.get(), bytes)) return true;
    file = Handle();
    DeleteFileW(name.c_str());
    return false;
  }

  void print(std::string_view text) override { write_output(text); }
};

}  // namespace
}  // namespace orvik::native

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(orvik::narrow(argv[i]));
  orvik::native::WindowsHost host;
  return orvik::native::driver_main(arguments, host);
}
