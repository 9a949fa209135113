#include "launchers/common/places.h"

#include "launchers/common/split.h"
#include "support/windows/paths.h"
#include "support/windows/process.h"

namespace orvik::launchers {

std::optional<std::wstring> user_home() {
  if (const std::wstring home = environment_variable(L"ORVIK_HOME"); !home.empty()) {
    return full_path(home);
  }
  const std::wstring profile = environment_variable(L"USERPROFILE");
  return profile.empty() ? std::nullopt : full_path(join_path(profile, L".orvik"));
}

std::optional<std::wstring> find_on_path(std::wstring_view name) {
  for (const std::wstring& folder : split(environment_variable(L"PATH"), L';')) {
    const std::wstring candidate = join_path(folder, name);
    if (is_file(candidate)) return full_path(candidate);
  }
  return std::nullopt;
}

}  // namespace orvik::launchers
