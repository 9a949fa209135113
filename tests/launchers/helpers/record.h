#pragma once

#include <windows.h>

#include <shellapi.h>

#include <string>

#include "support/json.h"
#include "support/windows/files.h"
#include "support/windows/paths.h"
#include "support/windows/process.h"
#include "support/windows/utf16.h"

namespace orvik {

inline std::string json_string(std::wstring_view text) {
  std::string escaped;
  append_json_escaped(escaped, narrow(text));
  return '"' + escaped + '"';
}

// Adds a line of JSON to the file STAND_IN_LOG, on how this process was started.
inline void record(std::wstring_view role) {
  int count = 0;
  const Owned<wchar_t**, LocalFree> words(CommandLineToArgvW(GetCommandLineW(), &count));
  std::string list;
  for (int i = 0; i < count; ++i) list += (i ? "," : "") + json_string(words.get()[i]);

  const std::wstring log = environment_variable(L"STAND_IN_LOG");
  write_file(log, read_file(log).value_or("") + R"({"role":)" + json_string(role) + R"(,"line":)" +
                      json_string(GetCommandLineW()) + R"(,"folder":)" +
                      json_string(*full_path(L".")) + R"(,"words":[)" + list + "]}\n");
}

}  // namespace orvik
