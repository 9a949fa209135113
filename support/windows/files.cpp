#include "support/windows/files.h"

#include <algorithm>

#include "support/windows/handle.h"

namespace orvik {
namespace {

// Goes by the handle, because the path may name a link, or by now another file. A device or a pipe
// is left alone.
void delete_on_close(HANDLE file) {
  if (GetFileType(file) != FILE_TYPE_DISK) return;
  const Handle deleter =
      own_file(ReOpenFile(file, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          FILE_FLAG_DELETE_ON_CLOSE));
}

}  // namespace

std::optional<std::string> read_file(const std::wstring& path) {
  const Handle file =
      own_file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  std::string bytes;
  if (LARGE_INTEGER size; GetFileSizeEx(file.get(), &size)) bytes.reserve(size.QuadPart);
  char block[64 * 1024];
  for (DWORD count = 0; ReadFile(file.get(), block, sizeof block, &count, nullptr);) {
    if (count == 0) return bytes;
    bytes.append(block, count);
  }
  return std::nullopt;
}

bool write_file(const std::wstring& path, std::string_view bytes) {
  const Handle file =
      own_file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                           nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  if (write_all(file.get(), bytes)) return true;
  delete_on_close(file.get());
  return false;
}

bool write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto size = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1 << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), size, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace orvik
