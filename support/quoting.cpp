#include "support/quoting.h"

namespace orvik {

// Backslashes are special only directly before a quote, where each pair stands for one.
std::wstring quote_argument(std::wstring_view argument) {
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (const wchar_t character : argument) {
    if (character == L'"') quoted.append(backslashes + 1, L'\\');
    backslashes = character == L'\\' ? backslashes + 1 : 0;
    quoted += character;
  }
  quoted.append(backslashes, L'\\');
  quoted += L'"';
  return quoted;
}

}  // namespace orvik
