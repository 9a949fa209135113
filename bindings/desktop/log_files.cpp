// Files that one program appends to while another follows them.
#include <windows.h>

#include <exception>

#include "bindings/common/bounded_text.h"
#include "bindings/desktop/paths.h"
#include "support/utf8.h"
#include "support/windows/files.h"
#include "support/windows/handle.h"

namespace orvik::bindings {
namespace {

constexpr int32_t kMaxPrintBytes = 2000;

Handle open_shared(const char* path, DWORD access, DWORD disposition) {
  const std::optional<std::wstring> wide = utf8_to_wide(path, kFilePathUnits);
  if (!wide) return {};
  return own_file(CreateFileW(wide->c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The number of bytes read, which is 0 on any failure.
DWORD read_at(const Handle& file, int32_t offset, char* buffer, DWORD size) {
  DWORD count = 0;
  const bool read =
      SetFilePointer(file.get(), offset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
      ReadFile(file.get(), buffer, size, &count, nullptr);
  return read ? count : 0;
}

// The whole lines, or if there are none all but the last character, which may be unfinished.
std::string_view printable_start(std::string_view bytes) {
  if (const size_t end = bytes.rfind('\n'); end != bytes.npos) return bytes.substr(0, end + 1);
  while (!bytes.empty() && is_utf8_continuation(bytes.back())) bytes.remove_suffix(1);
  if (!bytes.empty()) bytes.remove_suffix(1);
  return bytes;
}

}  // namespace

ORVIK_EXPORT int32_t ov_file_append(const char* path, const char* text) try {
  if (!text) return 0;
  const Handle file = open_shared(path, FILE_APPEND_DATA, OPEN_ALWAYS);
  // In one write, so that the lines of two writers do not mix.
  return file && write_all(file.get(), std::string(text) + "\r\n");
} catch (const std::exception&) {
  return 0;
}

ORVIK_EXPORT int32_t ov_file_read_from(const char* path, int32_t offset, char* buffer,
                                       int32_t size) try {
  if (!buffer || size <= 1) return 0;
  const Handle file = open_shared(path, GENERIC_READ, OPEN_EXISTING);
  if (!file) return 0;
  const DWORD count = read_at(file, offset, buffer, size - 1);
  buffer[count] = '\0';
  return static_cast<int32_t>(count);
} catch (const std::exception&) {
  return 0;
}

ORVIK_EXPORT int32_t ov_file_read_print(const char* path, int32_t offset, int32_t max) try {
  if (max < 1 || max > kMaxPrintBytes) max = kMaxPrintBytes;
  const Handle file = open_shared(path, GENERIC_READ, OPEN_EXISTING);
  if (!file) return -1;
  char buffer[kMaxPrintBytes];
  const std::string_view text = printable_start({buffer, read_at(file, offset, buffer, max)});
  const bool printed = write_all(GetStdHandle(STD_OUTPUT_HANDLE), narrow(widen(text), CP_ACP));
  return printed ? offset + static_cast<int32_t>(text.size()) : offset;
} catch (const std::exception&) {
  return offset;
}

}  // namespace orvik::bindings
