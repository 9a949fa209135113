#include "launchers/orvik-fast/cache.h"

#include <cstdint>
#include <cwchar>
#include <iterator>

#include "launchers/common/places.h"
#include "launchers/orvik-fast/messages.h"
#include "support/windows/files.h"
#include "support/windows/paths.h"
#include "support/windows/process.h"

namespace orvik::launchers {
namespace {

// Existing caches depend on every bit of these. The basis is not the one that FNV publishes.
// cache_key in tests/launchers/fast_test.py makes the same key, and docs/launchers.md says what it
// covers, so the three change together.
constexpr uint64_t kHashBasis = 0x14650fb0739d0383;
constexpr uint64_t kHashPrime = 0x100000001b3;
constexpr std::wstring_view kVersion = L"4.0.0p8";
constexpr const wchar_t* kToolFiles[] = {L"orvik\\cfast.py", L"orvik\\ctrans.py",
                                         L"orvik\\c_runtime.c", L"orvik\\cli.py"};

// 64-bit FNV-1a.
class Hash {
 public:
  void add(std::string_view bytes) {
    for (const unsigned char byte : bytes) value_ = (value_ ^ byte) * kHashPrime;
  }

  // Adds an integer's bytes, lowest first.
  template <typename Integer>
  void add_integer(Integer number) {
    add({reinterpret_cast<const char*>(&number), sizeof number});
  }

  uint64_t value() const { return value_; }

 private:
  uint64_t value_ = kHashBasis;
};

void add_stat_record(Hash& hash, const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA file{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &file)) {
    hash.add("missing");
    return;
  }
  hash.add_integer(file.ftLastWriteTime.dwLowDateTime);
  hash.add_integer(file.ftLastWriteTime.dwHighDateTime);
  hash.add_integer(uint64_t{file.nFileSizeLow});
}

std::wstring fast_cache_key(const std::wstring& script) {
  Hash hash;
  hash.add(read_file(script).value_or(""));
  add_stat_record(hash, script);
  const std::wstring tool_folder = program_folder();
  for (const wchar_t* file : kToolFiles) add_stat_record(hash, join_path(tool_folder, file));
  for (const wchar_t unit : kVersion) hash.add_integer(unit);

  wchar_t digits[sizeof "0123456789abcdef"];
  std::swprintf(digits, std::size(digits), L"%016llx", hash.value());
  return digits;
}

}  // namespace

CacheEntry fast_cache_files(const std::wstring& script) {
  const std::optional<std::wstring> home = user_home();
  if (!home) fail(kNoHome);
  const std::wstring folder = join_path(*home, L"fast-cache");
  CreateDirectoryW(home->c_str(), nullptr);
  CreateDirectoryW(folder.c_str(), nullptr);

  const std::wstring stem = join_path(folder, fast_cache_key(script));
  return {.dll = stem + L".dll",
          .fast_exe = stem + L".exe",
          .full_exe = stem + L"F.exe",
          .no_dll = stem + L".nodll",
          .no_full = stem + L".nofull"};
}

// A marker that cannot be written costs only another try at the build.
void touch_marker(const std::wstring& path) { write_file(path, ""); }

}  // namespace orvik::launchers
