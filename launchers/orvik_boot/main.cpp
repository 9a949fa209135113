// orvik_boot is what a double-clicked script starts. It hands its arguments to the Python opener
// without a console and without waiting. Having no console itself, it reports in message boxes.

#include "launchers/common/command_line.h"
#include "launchers/common/failure.h"
#include "launchers/orvik_boot/interpreter.h"
#include "support/quoting.h"
#include "support/windows/paths.h"
#include "support/windows/process.h"
#include "support/windows/utf16.h"

namespace orvik::launchers {
namespace {

constexpr int kExitNoOpener = 2;
constexpr int kExitNoInterpreter = 3;
constexpr int kExitStartFailed = 4;

constexpr size_t kMaxCommandLine = 6143;

// This program is either in the install root or beside the opener, one folder down.
std::wstring locate_opener() {
  for (const wchar_t* name : {L"launcher\\orvik_open.py", L"orvik_open.py"}) {
    if (std::wstring opener = join_path(program_folder(), name); is_file(opener)) return opener;
  }
  throw Failure{kExitNoOpener, "没找到 launcher\\orvik_open.py。\n请确认 Orvik 目录是完整的。"};
}

Failure no_interpreter() {
  return {kExitNoInterpreter,
          "没找到 pythonw.exe。\n\n请在 launcher\\orvik_python.txt 里写入它的完整路径，例如：\n" +
              narrow(example_interpreter()) + "\n\n或设置环境变量 ORVIK_PYTHONW。"};
}

Failure start_failed(DWORD error, const std::wstring& line) {
  return {kExitStartFailed,
          "启动 Orvik 失败（错误码 " + std::to_string(error) + "）。\n\n" + narrow(line)};
}

void start_opener(Arguments arguments) {
  const std::wstring opener = locate_opener();
  const std::wstring root = folder_of(folder_of(opener));
  const std::optional<std::wstring> interpreter = find_interpreter(root);
  if (!interpreter) throw no_interpreter();

  std::wstring line = quote_argument(*interpreter) + L" -S " + quote_argument(opener);
  if (!append_quoted_args(line, arguments, kMaxCommandLine)) {
    throw start_failed(ERROR_FILENAME_EXCED_RANGE, line);  // What Windows says of too long a line.
  }
  const Handle process = start_process(
      {.line = line, .folder = root, .creation_flags = CREATE_NO_WINDOW, .inherit_handles = false});
  if (!process) throw start_failed(GetLastError(), line);
}

}  // namespace
}  // namespace orvik::launchers

int wmain(int argc, wchar_t** argv) {
  using namespace orvik::launchers;
  try {
    start_opener(std::vector<std::wstring>(argv + 1, argv + argc));
    return 0;
  } catch (const Failure& failure) {
    MessageBoxW(nullptr, orvik::widen(failure.message).c_str(), L"Orvik", MB_OK | MB_ICONERROR);
    return failure.exit_code;
  }
}
