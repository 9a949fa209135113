// The clipboard, as text.
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <exception>

#include "bindings/common/bounded_text.h"
#include "support/windows/handle.h"

namespace orvik::bindings {
namespace {

constexpr size_t kClipboardUnits = 4096;

void close_clipboard(bool) { CloseClipboard(); }

using OpenedClipboard = Owned<bool, close_clipboard>;
using GlobalBlock = Owned<HGLOBAL, GlobalFree>;
using GlobalBlockLock = Owned<HGLOBAL, GlobalUnlock>;

GlobalBlock copy_to_block(const std::wstring& text) {
  const size_t size = (text.size() + 1) * sizeof(wchar_t);
  GlobalBlock block(GlobalAlloc(GMEM_MOVEABLE, size));
  void* const bytes = block ? GlobalLock(block.get()) : nullptr;
  if (!bytes) return {};
  std::memcpy(bytes, text.c_str(), size);
  GlobalUnlock(block.get());
  return block;
}

}  // namespace

ORVIK_EXPORT int32_t ov_clip_set(const char* text) try {
  const std::optional<std::wstring> wide = utf8_to_wide(text, kClipboardUnits);
  if (!text || !wide) return 0;
  GlobalBlock block = copy_to_block(*wide);
  const OpenedClipboard clipboard(block && OpenClipboard(nullptr));
  if (!clipboard || !EmptyClipboard() || !SetClipboardData(CF_UNICODETEXT, block.get())) return 0;
  block.release();  // The clipboard owns it now.
  return 1;
} catch (const std::exception&) {
  return 0;
}

ORVIK_EXPORT int32_t ov_clip_get(char* buffer, int32_t size) try {
  if (!buffer || size <= 0) return -1;
  const OpenedClipboard clipboard(OpenClipboard(nullptr));
  if (!clipboard) return -1;
  buffer[0] = '\0';
  const HGLOBAL block = GetClipboardData(CF_UNICODETEXT);
  const auto* const text = static_cast<const wchar_t*>(block ? GlobalLock(block) : nullptr);
  if (!text) return 0;
  const GlobalBlockLock lock(block);
  // Another program wrote the text, and may have left out its terminator.
  const size_t length = wcsnlen(text, GlobalSize(block) / sizeof(wchar_t));
  return wide_to_utf8({text, length}, buffer, size).value_or(-1);
} catch (const std::exception&) {
  return -1;
}

}  // namespace orvik::bindings
