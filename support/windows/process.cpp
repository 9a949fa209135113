#include "support/windows/process.h"

namespace orvik {
namespace {

const wchar_t* or_null(const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); }

// Repeats a call that fills a buffer and returns the length, until the text fits.
template <typename Fill>
std::wstring growing_text(Fill fill) {
  for (std::wstring text(MAX_PATH, L'\0');; text.resize(text.size() * 2)) {
    const DWORD length = fill(text.data(), static_cast<DWORD>(text.size()));
    if (length < text.size()) return text.substr(0, length);
  }
}

}  // namespace

Handle start_process(Command command) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (command.error_stream) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = command.error_stream;
  }
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(or_null(command.program), command.line.data(), nullptr, nullptr,
                      command.inherit_handles, command.creation_flags, nullptr,
                      or_null(command.folder), &startup, &started)) {
    return {};
  }
  CloseHandle(started.hThread);
  return Handle(started.hProcess);
}

std::optional<DWORD> run_process(Command command) {
  const Handle process = start_process(std::move(command));
  if (!process) return std::nullopt;
  WaitForSingleObject(process.get(), INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.get(), &code);
  return code;
}

std::wstring program_folder() {
  const std::wstring path =
      growing_text([](wchar_t* out, DWORD room) { return GetModuleFileNameW(nullptr, out, room); });
  return path.substr(0, path.find_last_of(L"\\/"));
}

std::wstring environment_variable(const wchar_t* name) {
  return growing_text(
      [name](wchar_t* out, DWORD room) { return GetEnvironmentVariableW(name, out, room); });
}

bool has_environment_variable(const wchar_t* name) {
  return GetEnvironmentVariableW(name, nullptr, 0) != 0;
}

}  // namespace orvik
