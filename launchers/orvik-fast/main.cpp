// orvik-fast stands in front of the Python command-line tool. It runs a script from a cache of
// earlier builds when it can, and hands every other command line to the tool.

#include "launchers/orvik-fast/messages.h"
#include "launchers/orvik-fast/script_run.h"
#include "launchers/orvik-fast/tool.h"
#include "support/windows/paths.h"
#include "support/windows/process.h"

namespace orvik::launchers {
namespace {

constexpr size_t kMaxArguments = 254;
constexpr size_t kMaxScriptPath = 4095;

bool names_a_script(const std::wstring& argument) {
  const size_t dot = argument.rfind(L'.');
  return !argument.starts_with(L'-') && dot != std::wstring::npos &&
         _wcsicmp(&argument[dot], L".orvik") == 0;
}

bool is_relative(std::wstring_view path) {
  return !path.starts_with(L'\\') && !path.starts_with(L'/') && !path.substr(1).starts_with(L':');
}

std::wstring locate_script(const std::wstring& script, const std::wstring& caller_folder) {
  const bool from_caller = !caller_folder.empty() && is_relative(script);
  const auto path = full_path(from_caller ? join_path(caller_folder, script) : script);
  if (!path || path->size() > kMaxScriptPath) fail(kBadScriptPath);
  return *path;
}

int launch(Arguments arguments) {
  if (arguments.size() > kMaxArguments) fail(kArgumentsDoNotFit);
  // A wrapper that changes the current folder leaves the user's one here.
  const std::wstring caller_folder = environment_variable(L"ORVIK_CALLER_CWD");

  const bool says_run = !arguments.empty() && _wcsicmp(arguments[0].c_str(), L"run") == 0;
  const Arguments rest = arguments.subspan(says_run ? 1 : 0);
  if (!rest.empty() && names_a_script(rest[0])) {
    return run_script(locate_script(rest[0], caller_folder), rest.subspan(1));
  }

  const std::optional<Tool> tool = Tool::find();
  if (!tool) fail(kNoPython);
  return tool->forward(arguments, caller_folder.empty() ? tool->folder() : caller_folder);
}

}  // namespace
}  // namespace orvik::launchers

int wmain() {
  using namespace orvik::launchers;
  try {
    return launch(split_arguments(GetCommandLineW()));
  } catch (const Failure& failure) {
    report(failure.message);
    return failure.exit_code;
  }
}
