// The cache of built scripts. An entry is never changed or deleted: when the script or the tool
// changes, so does the key that names it.
#pragma once

#include <string>

namespace orvik::launchers {

// The paths of the files that one key may have.
struct CacheEntry {
  // What the tool builds.
  std::wstring dll;
  std::wstring fast_exe;
  std::wstring full_exe;
  // Empty markers, each saying that a build is not worth trying again.
  std::wstring no_dll;
  std::wstring no_full;
};

// The entry of the script at an absolute path. Creates the cache's folder when it is missing.
CacheEntry fast_cache_files(const std::wstring& script);

void touch_marker(const std::wstring& path);

}  // namespace orvik::launchers
