// tarnc's own driver, with its arguments, files and printing going through the second runtime.
#include <vector>

#include "compiler/native/driver.h"
#include "runtime/native2/stand_in/built_ins.h"

namespace orvik::native2 {
namespace {

class RuntimeHost : public native::Host {
 public:
  bool file_exists(const std::string& path) override { return fileexists(new_string(path)); }

  std::optional<std::string> read_file(const std::string& path) override {
    if (const char* text = fileread(new_string(path))) return text;
    return std::nullopt;
  }

  bool write_file(const std::string& path, std::string_view bytes) override {
    return filewritebytes(new_string(path), new_byte_list(bytes));
  }

  void print(std::string_view text) override { write(text); }
};

}  // namespace

void rt2_top_level() {
  const Rt2List* words = args();
  std::vector<std::string> arguments;
  for (int64_t i = 0; i < rt2_list_len(words); ++i) {
    arguments.emplace_back(from_value<char>(rt2_list_get(words, i)));
  }
  RuntimeHost host;
  exit_with(native::driver_main(arguments, host));
}

}  // namespace orvik::native2
