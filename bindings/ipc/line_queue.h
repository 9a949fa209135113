#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace orvik::bindings {

// Splits a stream of bytes into lines and holds them until they are taken. A line ends with LF or
// CR LF, which is not kept; empty lines are skipped. One thread may feed while another takes.
class LineQueue {
 public:
  static constexpr size_t kMaxLineBytes = 64 * 1024;

  // False when these bytes made a line too long, or there was no memory for it. Such a line is
  // dropped whole, with whatever is still to come of it.
  bool feed(std::string_view bytes);

  // The oldest line.
  std::optional<std::string> take();

  size_t size() const;

 private:
  bool extend_line(std::string_view piece, bool is_last);

  mutable std::mutex lock_;
  std::deque<std::string> lines_;
  std::string unfinished_;
  bool dropping_ = false;
};

}  // namespace orvik::bindings
