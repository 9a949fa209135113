// Reading what the server writes. Its objects are flat, so a field is found by searching for its
// key, and any text at all can be read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvik::launchers {

struct ServeReply {
  int code;
  int64_t milliseconds;
  std::string_view tier;  // How the server ran the script: "dll", "full", "interp" or "?".
  std::string output;
};

ServeReply parse_reply(std::string_view line);

// The integer under `key`, or 0 when there is none.
int64_t integer_field(std::string_view object, std::string_view key);

}  // namespace orvik::launchers
