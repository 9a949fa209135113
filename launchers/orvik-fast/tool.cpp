#include "launchers/orvik-fast/tool.h"

#include "launchers/common/places.h"
#include "launchers/orvik-fast/messages.h"
#include "support/quoting.h"
#include "support/windows/paths.h"
#include "support/windows/process.h"

namespace orvik::launchers {
namespace {

constexpr size_t kMaxCommandLine = 32766;  // With its terminator, the most that Windows takes.

// ORVIK_PYTHON as an absolute path, which still holds when the current folder has changed.
std::optional<std::wstring> locate_chosen_python(const std::wstring& chosen) {
  if (chosen.find_first_of(L"\\/:") != std::wstring::npos) return full_path(chosen);
  // A file without the extension is likely to be a script for another shell.
  if (auto python = find_on_path(chosen + L".exe")) return python;
  return find_on_path(chosen);
}

// The start of a command line that runs Python 3.
std::optional<std::wstring> find_python_command() {
  if (const std::wstring chosen = environment_variable(L"ORVIK_PYTHON"); !chosen.empty()) {
    if (const auto python = locate_chosen_python(chosen)) return quote_argument(*python);
    return std::nullopt;
  }
  if (const auto python = find_on_path(L"python.exe")) return quote_argument(*python);
  if (const auto py = find_on_path(L"py.exe")) return quote_argument(*py) + L" -3";
  return std::nullopt;
}

const wchar_t* build_words(Build kind) {
  if (kind == Build::kDll) return L" build --dll ";
  return kind == Build::kFullExe ? L" build --no-fast " : L" build ";
}

Handle open_null_device() {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  return own_file(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              &inheritable, OPEN_EXISTING, 0, nullptr));
}

int run_and_wait(Command command) {
  if (const auto code = run_process(std::move(command))) return static_cast<int>(*code);
  report(start_failed(GetLastError()));
  return kExitFailed;
}

}  // namespace

std::wstring command_line(std::wstring start, Arguments arguments) {
  if (!append_quoted_args(start, arguments, kMaxCommandLine)) fail(kArgumentsDoNotFit);
  return start;
}

std::optional<Tool> Tool::find() {
  if (const auto python_command = find_python_command()) return Tool(*python_command);
  return std::nullopt;
}

Tool::Tool(const std::wstring& python_command) {
  const std::wstring tool = join_path(program_folder(), L"Orvik.py");
  prefix_ = python_command + L" -S -I -X utf8 " + quote_argument(tool);
  folder_ = folder_of(tool);
}

bool Tool::build(Build kind, const std::wstring& script, const std::wstring& output) const {
  const std::wstring line = prefix_ + build_words(kind) + quote_argument(script) + L" -o " +
                            quote_argument(output) + L" --quiet --no-cache";
  const Handle null_device = open_null_device();
  const int code =
      run_and_wait({.line = line, .folder = folder_of(script), .error_stream = null_device.get()});
  return code == 0 && is_file(output);
}

int Tool::run(const std::wstring& script, Arguments arguments) const {
  return run_and_wait({.line = command_line(prefix_ + L" run " + quote_argument(script), arguments),
                       .folder = folder_of(script)});
}

int Tool::forward(Arguments arguments, const std::wstring& folder) const {
  return run_and_wait({.line = command_line(prefix_, arguments), .folder = folder});
}

}  // namespace orvik::launchers
