#pragma once

#include <string>

#include "launchers/common/command_line.h"

namespace orvik::launchers {

// The line, with its line feed, that asks the server to run a script. Fails when the script has no
// absolute path or an argument does not fit.
std::string serve_request(const std::wstring& script, Arguments arguments);

}  // namespace orvik::launchers
