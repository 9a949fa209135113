#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvik {

// `name` inside `folder`, with one separator between them.
std::wstring join_path(std::wstring_view folder, std::wstring_view name);

// The folder that holds an absolute path. The root of a drive keeps its backslash, because "C:"
// alone means that drive's current folder.
std::wstring folder_of(std::wstring_view path);

// `path` made absolute against the current folder, or nothing when it is no path at all.
std::optional<std::wstring> full_path(const std::wstring& path);

// Whether something other than a folder is there.
bool is_file(const std::wstring& path);

}  // namespace orvik
