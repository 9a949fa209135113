#include "support/windows/paths.h"

#include <windows.h>

namespace orvik {

std::wstring join_path(std::wstring_view folder, std::wstring_view name) {
  std::wstring path(folder);
  if (!path.ends_with(L'\\') && !path.ends_with(L'/')) path += L'\\';
  return path += name;
}

std::wstring folder_of(std::wstring_view path) {
  std::wstring folder(path.substr(0, path.rfind(L'\\')));
  if (folder.ends_with(L':')) folder += L'\\';
  return folder;
}

std::optional<std::wstring> full_path(const std::wstring& path) {
  const DWORD room = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  std::wstring full(room, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), room, full.data(), nullptr);
  if (length == 0 || length >= room) return std::nullopt;
  return full.substr(0, length);
}

bool is_file(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace orvik
