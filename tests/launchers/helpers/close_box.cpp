// close_box.exe PROGRAM [ARGS...] runs a program and exits with its code. When the program shows a
// message box, this prints its caption and its text, and closes it.

#include "support/quoting.h"
#include "support/windows/console.h"
#include "support/windows/process.h"
#include "support/windows/utf16.h"

namespace orvik {
namespace {

constexpr wchar_t kDialogClass[] = L"#32770";

std::string text_of(HWND window) {
  std::wstring text(8192, L'\0');
  text.resize(SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
  return narrow(text);
}

// A box has its contents by the time it is visible.
HWND find_box(HANDLE process) {
  for (HWND box = nullptr; (box = FindWindowExW(nullptr, box, kDialogClass, nullptr));) {
    DWORD owner = 0;
    GetWindowThreadProcessId(box, &owner);
    if (owner == GetProcessId(process) && IsWindowVisible(box)) return box;
  }
  return nullptr;
}

void print_box(HWND box) {
  const HWND icon = FindWindowExW(box, nullptr, L"Static", nullptr);
  const HWND message = FindWindowExW(box, icon, L"Static", nullptr);
  write_output(text_of(box) + "\n" + text_of(message));
}

}  // namespace
}  // namespace orvik

int wmain(int argc, wchar_t** argv) {
  using namespace orvik;
  std::wstring line;
  for (int i = 1; i < argc; ++i) line += quote_argument(argv[i]) + L' ';
  const Handle process = start_process({.line = line});
  while (WaitForSingleObject(process.get(), 20) == WAIT_TIMEOUT) {
    if (const HWND box = find_box(process.get())) {
      print_box(box);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      WaitForSingleObject(process.get(), INFINITE);
    }
  }
  DWORD code = 1;
  GetExitCodeProcess(process.get(), &code);
  return static_cast<int>(code);
}
