#pragma once

#include <string>

#include "launchers/common/command_line.h"

namespace orvik::launchers {

// Runs the script at an absolute path, in its own folder, in the quickest way that works: from the
// cache, from a build made now, or else through the tool. Returns its exit code.
int run_script(const std::wstring& script, Arguments arguments);

}  // namespace orvik::launchers
