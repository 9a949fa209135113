#include "launchers/orvik-serve-client/request.h"

#include <cstdio>

#include "launchers/orvik-serve-client/failures.h"
#include "support/json.h"
#include "support/windows/paths.h"
#include "support/windows/utf16.h"

namespace orvik::launchers {
namespace {

constexpr size_t kMaxPathBytes = 519;
constexpr size_t kMaxEscapedBytes = 4090;

// The server is sent text in the ANSI code page. That cannot carry a character which the code page
// lacks, or one whose second byte looks like a backslash, so those go by their numbers.
std::string json_escape(std::wstring_view text) {
  std::string escaped;
  for (const wchar_t unit : text) {
    const std::wstring character(1, unit);
    const std::string bytes = narrow(character, CP_ACP);
    if (widen(bytes, CP_ACP) == character && bytes.find('\\', 1) == std::string::npos) {
      append_json_escaped(escaped, bytes, RareControls::kByNumber);
    } else {
      char number[sizeof "\\uffff"];
      std::snprintf(number, sizeof number, "\\u%04x", unit);
      escaped += number;
    }
  }
  return escaped;
}

}  // namespace

std::string serve_request(const std::wstring& script, Arguments arguments) {
  const std::optional<std::wstring> path = full_path(script);
  if (!path || narrow(*path, CP_ACP).size() > kMaxPathBytes) {
    throw Failure{kExitUsage, "路径解析失败：" + narrow(script)};
  }
  std::string list;
  for (const std::wstring& argument : arguments) {
    const std::string escaped = json_escape(argument);
    if (escaped.size() > kMaxEscapedBytes) throw arguments_do_not_fit();
    list += (list.empty() ? "\"" : ",\"") + escaped + '"';
  }
  return R"({"script":")" + json_escape(*path) + R"(","args":[)" + list + "],\"opt\":2}\n";
}

}  // namespace orvik::launchers
