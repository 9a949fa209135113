#include "support/windows/utf16.h"

namespace orvik {

std::wstring widen(std::string_view text, UINT code_page) {
  const auto convert = [&](wchar_t* out, size_t room) {
    return MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), out,
                               static_cast<int>(room));
  };
  std::wstring wide(convert(nullptr, 0), L'\0');
  convert(wide.data(), wide.size());
  return wide;
}

std::string narrow(std::wstring_view text, UINT code_page) {
  const auto convert = [&](char* out, size_t room) {
    return WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), out,
                               static_cast<int>(room), nullptr, nullptr);
  };
  std::string bytes(convert(nullptr, 0), '\0');
  convert(bytes.data(), bytes.size());
  return bytes;
}

}  // namespace orvik
