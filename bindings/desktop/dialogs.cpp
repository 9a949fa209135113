// The Open and Save dialogs.
#include <windows.h>

#include <commdlg.h>

#include <algorithm>
#include <exception>

#include "bindings/common/bounded_text.h"
#include "bindings/desktop/paths.h"

namespace orvik::bindings {
namespace {

constexpr size_t kTitleUnits = 256;
constexpr size_t kDefaultNameUnits = 256;
constexpr size_t kFilterUnits = 1024;
constexpr DWORD kCommonFlags =
    OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;

struct Dialog {
  decltype(GetOpenFileNameW)* show;
  DWORD flags;
  const char* title;  // Null for the dialog's own.
  const char* filter;
  const char* default_name;
};

// Turns "name|pattern|name|pattern" into terminated texts, with an empty one at the end.
std::wstring parse_filter(std::string_view filter) {
  constexpr size_t kTerminators = 2;
  std::wstring list = widen(filter).substr(0, kFilterUnits - kTerminators);
  std::replace(list.begin(), list.end(), L'|', L'\0');
  return list.append(kTerminators, L'\0');
}

bool choose_file(const Dialog& dialog, char* out, int32_t out_size) try {
  const std::optional<std::wstring> title = utf8_to_wide(dialog.title, kTitleUnits);
  std::optional<std::wstring> file = utf8_to_wide(dialog.default_name, kDefaultNameUnits);
  if (!title || !file) return false;
  file->resize(kFilePathUnits);
  const std::wstring filter = parse_filter(or_empty(dialog.filter));

  OPENFILENAMEW settings{};
  settings.lStructSize = sizeof settings;
  settings.hwndOwner = GetForegroundWindow();
  settings.lpstrFilter = filter.c_str();
  settings.lpstrFile = file->data();
  settings.nMaxFile = kFilePathUnits;
  settings.lpstrTitle = dialog.title ? title->c_str() : nullptr;
  settings.Flags = kCommonFlags | dialog.flags;
  return dialog.show(&settings) && wide_to_utf8(file->c_str(), out, out_size);
} catch (const std::exception&) {
  return false;
}

}  // namespace

ORVIK_EXPORT int32_t ov_open_file(const char* title, const char* filter, char* out,
                                  int32_t out_size) {
  return choose_file({GetOpenFileNameW, OFN_FILEMUSTEXIST, title, filter, nullptr}, out, out_size);
}

ORVIK_EXPORT int32_t ov_save_file(const char* title, const char* filter, const char* default_name,
                                  char* out, int32_t out_size) {
  return choose_file({GetSaveFileNameW, OFN_OVERWRITEPROMPT, title, filter, default_name}, out,
                     out_size);
}

}  // namespace orvik::bindings
