// A balloon in the taskbar's notification area.
#include <windows.h>

#include <shellapi.h>

#include <exception>

#include "bindings/common/bounded_text.h"
#include "support/windows/handle.h"

namespace orvik::bindings {
namespace {

constexpr int32_t kDefaultSeconds = 8;
constexpr UINT kBalloonTimeoutMs = 10'000;

using Window = Owned<HWND, DestroyWindow>;

// For a field that is all zeros. False when the text does not fit.
template <size_t kUnits>
bool fill(wchar_t (&field)[kUnits], const char* text) {
  const std::optional<std::wstring> wide = utf8_to_wide(text, kUnits);
  if (wide) wide->copy(field, kUnits);
  return wide.has_value();
}

}  // namespace

ORVIK_EXPORT int32_t ov_toast(const char* title, const char* text, int32_t seconds) try {
  // The icon needs an owner, which need not be seen.
  const Window owner(
      CreateWindowW(L"Message", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
  NOTIFYICONDATAW icon{};
  icon.cbSize = sizeof icon;
  icon.hWnd = owner.get();
  icon.uID = 1;
  icon.uFlags = NIF_INFO;
  icon.uTimeout = kBalloonTimeoutMs;
  icon.dwInfoFlags = NIIF_INFO;
  if (!owner || !fill(icon.szInfoTitle, title) || !fill(icon.szInfo, text)) return 0;

  if (!Shell_NotifyIconW(NIM_ADD, &icon)) return 0;
  for (int32_t left = seconds > 0 ? seconds : kDefaultSeconds; left > 0; --left) Sleep(1000);
  Shell_NotifyIconW(NIM_DELETE, &icon);
  return 1;
} catch (const std::exception&) {
  return 0;
}

}  // namespace orvik::bindings
