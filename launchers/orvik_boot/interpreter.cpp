#include "launchers/orvik_boot/interpreter.h"

#include <cstring>
#include <vector>

#include "launchers/common/places.h"
#include "launchers/common/split.h"
#include "support/windows/files.h"
#include "support/windows/paths.h"
#include "support/windows/process.h"
#include "support/windows/utf16.h"

namespace orvik::launchers {
namespace {

constexpr wchar_t kInterpreter[] = L"pythonw.exe";
constexpr size_t kMaxCandidate = 1023;
constexpr size_t kMaxPathVariable = 4095;

// ORVIK_PYTHONW_FOLDER is a setting of the build.
constexpr const wchar_t* kFixedFolders[] = {ORVIK_PYTHONW_FOLDER L"\\python3.11",
                                            ORVIK_PYTHONW_FOLDER L"\\python3.10", L"C:\\Python311",
                                            L"C:\\Python310"};
constexpr const wchar_t* kLocalFolders[] = {L"Programs\\Python313", L"Programs\\Python312",
                                            L"Programs\\Python311", L"Programs\\Python310",
                                            L"Programs\\Python39"};

bool try_file(const std::wstring& path) { return path.size() <= kMaxCandidate && is_file(path); }

// The list is UTF-8, but Windows' own tools like to begin with a byte order mark, or write UTF-16.
std::wstring decode_list(std::string_view bytes) {
  std::wstring text;
  if (bytes.starts_with("\xFF\xFE")) {
    text.resize(bytes.size() / sizeof(wchar_t));
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
  } else {
    text = widen(bytes);
  }
  return text.substr(text.starts_with(L'\uFEFF') ? 1 : 0);
}

void add_listed(std::vector<std::wstring>& candidates, const std::wstring& list) {
  for (std::wstring line : split(decode_list(read_file(list).value_or("")), L'\n')) {
    line.erase(line.find_last_not_of(L" \t\r") + 1);
    if (!line.starts_with(L'#')) candidates.push_back(std::move(line));
  }
}

}  // namespace

std::optional<std::wstring> find_interpreter(const std::wstring& root) {
  std::vector<std::wstring> candidates = {environment_variable(L"ORVIK_PYTHONW")};
  add_listed(candidates, join_path(root, L"launcher\\orvik_python.txt"));
  for (const wchar_t* folder : kFixedFolders) candidates.push_back(join_path(folder, kInterpreter));
  if (const std::wstring local = environment_variable(L"LOCALAPPDATA"); !local.empty()) {
    for (const wchar_t* folder : kLocalFolders) {
      candidates.push_back(join_path(join_path(local, folder), kInterpreter));
    }
  }
  for (const std::wstring& candidate : candidates) {
    if (try_file(candidate)) return full_path(candidate);
  }
  if (environment_variable(L"PATH").size() > kMaxPathVariable) return std::nullopt;
  return find_on_path(kInterpreter);
}

std::wstring example_interpreter() { return join_path(kFixedFolders[0], kInterpreter); }

}  // namespace orvik::launchers
