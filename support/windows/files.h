#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace orvik {

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::string> read_file(const std::wstring& path);

// Creates or replaces a file. False unless every byte was written; an unfinished file is deleted.
bool write_file(const std::wstring& path, std::string_view bytes);

// Writes to an open file or pipe. False unless every byte was written.
bool write_all(HANDLE file, std::string_view bytes);

}  // namespace orvik
