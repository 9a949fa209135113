#include "support/windows/console.h"

#include "support/windows/files.h"
#include "support/windows/utf16.h"

namespace orvik {
namespace {

void write_text(HANDLE stream, std::string_view text) {
  if (DWORD mode = 0; !GetConsoleMode(stream, &mode)) {
    write_all(stream, text);
    return;
  }
  const std::wstring wide = widen(text);
  DWORD written = 0;
  WriteConsoleW(stream, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

}  // namespace

void write_output(std::string_view text) { write_text(GetStdHandle(STD_OUTPUT_HANDLE), text); }
void write_error(std::string_view text) { write_text(GetStdHandle(STD_ERROR_HANDLE), text); }

}  // namespace orvik
