#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace orvik::launchers {

// The pieces of `text` between separators, without the empty ones.
inline std::vector<std::wstring> split(std::wstring_view text, wchar_t separator) {
  std::vector<std::wstring> pieces;
  for (size_t start = 0, end = 0; start < text.size(); start = end + 1) {
    end = std::min(text.find(separator, start), text.size());
    if (end > start) pieces.emplace_back(text.substr(start, end - start));
  }
  return pieces;
}

}  // namespace orvik::launchers
