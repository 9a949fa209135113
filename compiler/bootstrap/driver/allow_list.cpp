#include "compiler/bootstrap/driver/allow_list.h"

#include <span>

#include "compiler/bootstrap/source/lines.h"
#include "runtime/c/c_runtime.h"
#include "support/concat.h"
#include "support/windows/paths.h"
#include "support/windows/process.h"
#include "support/windows/utf16.h"

namespace orvik::bootstrap {
namespace {

using Names = std::vector<std::string>;

std::optional<Names> parse_allow_file(const std::string& json) {
  Val document;
  if (!rt_json_read(json.c_str(), &document) || document.t != V_DICT) return std::nullopt;
  const Val allow = rt_dict_get_or(document, v_str("allow"), v_null());
  if (allow.t != V_ARR) return std::nullopt;
  Names names;
  for (const Val& name : std::span(allow.a->items, allow.a->n)) {
    if (name.t != V_STR) return std::nullopt;
    names.emplace_back(rt_as_cstr(name));
  }
  return names;
}

std::optional<Names> read_nearest_allow_file(const std::string& script, Environment& environment) {
  std::string folder = narrow(full_path(widen(script)).value_or(L""));
  for (size_t separator; (separator = folder.rfind('\\')) != std::string::npos;) {
    folder.resize(separator);
    // Above a share, \\server is not a folder.
    if (folder.starts_with("\\\\") && folder.rfind('\\') == 1) break;
    const std::string path = folder + "\\.orvik\\ffi_allow.json";
    const auto json = environment.find_file(path);
    if (!json) continue;
    auto names = parse_allow_file(*json);
    if (!names) {
      environment.report(
          concat("orvikc: FFI 允许清单无效（应为 {\"allow\": [\"库文件名\"]}）：", path));
    }
    return names;
  }
  return Names();
}

}  // namespace

std::optional<Names> allowed_libraries(const std::string& script, Environment& environment) {
  auto names = read_nearest_allow_file(script, environment);
  if (!names) return std::nullopt;
  const std::string variable = narrow(environment_variable(L"ORVIK_FFI_ALLOW"));
  for (const std::string_view name : split_list(variable, ';')) names->emplace_back(name);
  return names;
}

}  // namespace orvik::bootstrap
