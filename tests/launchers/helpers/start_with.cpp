// start_with.exe FILE starts the command line on the first line of FILE, character for character.
// Each further line sets a variable (NAME=VALUE) or removes one (NAME). Wine by itself would quote
// the arguments anew, and insist on its own PATH and USERPROFILE.

#include <sstream>

#include "support/windows/files.h"
#include "support/windows/process.h"
#include "support/windows/utf16.h"

int wmain(int, wchar_t** argv) {
  using namespace orvik;
  std::wistringstream lines(widen(read_file(argv[1]).value()));
  Command command;
  std::getline(lines, command.line);
  for (std::wstring setting; std::getline(lines, setting);) {
    const size_t equals = setting.find(L'=');
    SetEnvironmentVariableW(setting.substr(0, equals).c_str(),
                            equals == std::wstring::npos ? nullptr : &setting[equals + 1]);
  }
  return static_cast<int>(run_process(command).value());
}
