#include "launchers/orvik-fast/script_run.h"

#include "launchers/orvik-fast/cache.h"
#include "launchers/orvik-fast/messages.h"
#include "launchers/orvik-fast/tool.h"
#include "support/quoting.h"
#include "support/windows/paths.h"
#include "support/windows/process.h"

namespace orvik::launchers {
namespace {

// The script's exit code, or nothing when it could not be started this way.
using Outcome = std::optional<int>;

class ScriptRun {
 public:
  ScriptRun(const std::wstring& script, Arguments arguments)
      : script_(script), arguments_(arguments), cache_(fast_cache_files(script)) {}

  Outcome from_cache() const {
    if (const Outcome code = call_cached_dll()) return code;
    return spawn_cached_exe(cache_.fast_exe);
  }

  Outcome from_new_build(const Tool& tool) const {
    if (!is_file(cache_.no_dll)) {
      if (tool.build(Build::kDll, script_, cache_.dll)) {
        if (const Outcome code = call_cached_dll()) return code;
      }
      touch_marker(cache_.no_dll);
    }
    if (!is_file(cache_.fast_exe) && tool.build(Build::kFastExe, script_, cache_.fast_exe)) {
      if (const Outcome code = spawn_cached_exe(cache_.fast_exe)) return code;
    }
    if (!is_file(cache_.full_exe) && !is_file(cache_.no_full)) {
      if (tool.build(Build::kFullExe, script_, cache_.full_exe)) {
        if (const Outcome code = spawn_cached_exe(cache_.full_exe)) return code;
      }
      touch_marker(cache_.no_full);
    }
    return spawn_cached_exe(cache_.full_exe);
  }

 private:
  Outcome call_cached_dll() const {
    if (!is_file(cache_.dll) || !SetCurrentDirectoryW(folder_of(script_).c_str())) return {};
    Library dll = load_library(cache_.dll);
    auto* const entry = dll ? find_export<int(int)>(dll.get(), "orvik_entry") : nullptr;
    if (!entry) return {};
    // The program's threads and exit handlers may outlast its entry, so it stays loaded.
    dll.release();
    return entry(0);
  }

  Outcome spawn_cached_exe(const std::wstring& exe) const {
    if (!is_file(exe)) return {};
    return run_process({.line = command_line(quote_argument(exe), arguments_),
                        .program = exe,
                        .folder = folder_of(script_)});
  }

  std::wstring script_;
  Arguments arguments_;
  CacheEntry cache_;
};

}  // namespace

int run_script(const std::wstring& script, Arguments arguments) {
  // Found first, because trying a DLL changes the folder that a relative path starts from.
  const std::optional<Tool> tool = Tool::find();
  const ScriptRun run(script, arguments);
  if (const Outcome code = run.from_cache()) return *code;
  if (!tool) fail(kMissWithoutPython);
  if (const Outcome code = run.from_new_build(*tool)) return *code;

  const int code = tool->run(script, arguments);
  if (has_environment_variable(L"ORVIK_FAST_DEBUG")) report(kEndOfMiss);
  return code;
}

}  // namespace orvik::launchers
