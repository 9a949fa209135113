#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "compiler/bootstrap/environment.h"
#include "support/concat.h"
#include "support/quoting.h"

namespace orvik::bootstrap {

// A line about a place in a script: "demo.orvik : 第 12 行: " and the pieces, a blank between two.
template <typename First, typename... Pieces>
std::string message_at(std::string_view script, int line, const First& first,
                       const Pieces&... pieces) {
  std::string message = concat(script, " : 第 ", line, " 行: ", first);
  (append(message, ' ', pieces), ...);
  return message;
}

// The compile errors of one script. An error does not interrupt the statement that it is found in,
// so one mistake may give several lines; no further statement is begun after it.
class Diagnostics {
 public:
  // Thrown after an error from which translation cannot go on even that far.
  struct Abandoned {};

  Diagnostics(std::string script, Environment& environment)
      : gname_(std::move(script)), environment_(environment) {}

  template <typename... Pieces>
  void error(int line, const Pieces&... pieces) {
    environment_.report(escape_controls(message_at(gname_, line, pieces...)));
    gfail_ = true;
  }

  // The last line of a failed translation.
  void give_up(int line) { error(line, "编译失败，不生成产物"); }

  bool failed() const { return gfail_; }

 private:
  std::string gname_;
  Environment& environment_;
  bool gfail_ = false;
};

}  // namespace orvik::bootstrap
