// tarnc.exe: the driver on the Windows command line, file system and console.

#include <vector>

#include "compiler/native/driver.h"
#include "support/windows/console.h"
#include "support/windows/files.h"
#include "support/windows/paths.h"
#include "support/windows/utf16.h"

namespace orvik::native {
namespace {

class WindowsHost : public Host {
 public:
  bool file_exists(const std::string& path) override { return is_file(widen(path)); }

  std::optional<std::string> read_file(const std::string& path) override {
    return orvik::read_file(widen(path));
  }

  bool write_file(const std::string& path, std::string_view bytes) override {
    return orvik::write_file(widen(path), bytes);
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
