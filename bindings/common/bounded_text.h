// Conversions between a caller's UTF-8 and Windows' UTF-16 where the room is limited. A text that
// does not fit is refused: cut short, it would name another file or say something else.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bindings/common/export.h"
#include "support/windows/utf16.h"

namespace orvik::bindings {

// Nothing unless the text and its terminator fit in `units`. A null text counts as empty.
inline std::optional<std::wstring> utf8_to_wide(const char* text, size_t units) {
  std::wstring wide = widen(or_empty(text));
  if (wide.size() >= units) return std::nullopt;
  return wide;
}

// Fills a caller's buffer of `size` bytes. The length of the text, or nothing unless it fits with
// its terminator.
inline std::optional<int32_t> wide_to_utf8(std::wstring_view wide, char* buffer, int32_t size) {
  const std::string text = narrow(wide);
  if (!buffer || std::ssize(text) >= size) return std::nullopt;
  buffer[text.copy(buffer, text.size())] = '\0';
  return static_cast<int32_t>(text.size());
}

}  // namespace orvik::bindings
