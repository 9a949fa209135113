// The places that the environment points the launchers to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvik::launchers {

// The absolute path of the user's folder, which holds the cache and the server's address:
// ORVIK_HOME, or else .orvik in USERPROFILE. This is not where the toolchain is installed.
std::optional<std::wstring> user_home();

// The first file called `name` in the folders of PATH. Unlike Windows' own search, this one leaves
// out the current folder, where anyone may have put a program beside a script.
std::optional<std::wstring> find_on_path(std::wstring_view name);

}  // namespace orvik::launchers
