// The search for a Python that opens no console.
#pragma once

#include <optional>
#include <string>

namespace orvik::launchers {

// The first pythonw.exe of: ORVIK_PYTHONW, the list in the install `root`, the usual places, PATH.
std::optional<std::wstring> find_interpreter(const std::wstring& root);

// A full path to show a user who has to write one.
std::wstring example_interpreter();

}  // namespace orvik::launchers
