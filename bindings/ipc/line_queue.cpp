#include "bindings/ipc/line_queue.h"

#include <new>

namespace orvik::bindings {

bool LineQueue::feed(std::string_view bytes) {
  const std::lock_guard guard(lock_);
  bool kept_all = true;
  while (!bytes.empty()) {
    const std::string_view piece = bytes.substr(0, bytes.find('\n'));
    const bool ends_line = piece.size() < bytes.size();
    if (!dropping_ && !extend_line(piece, ends_line)) {
      dropping_ = true;
      kept_all = false;
    }
    if (ends_line) {
      unfinished_.clear();
      dropping_ = false;
    }
    bytes.remove_prefix(piece.size() + ends_line);
  }
  return kept_all;
}

// Queues the line with its last piece. False when the line cannot be kept.
bool LineQueue::extend_line(std::string_view piece, bool is_last) try {
  unfinished_ += piece;
  std::string_view line = unfinished_;
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (line.size() > kMaxLineBytes) return false;
  if (is_last && !line.empty()) lines_.emplace_back(line);
  return true;
} catch (const std::bad_alloc&) {
  return false;
}

std::optional<std::string> LineQueue::take() {
  const std::lock_guard guard(lock_);
  if (lines_.empty()) return std::nullopt;
  std::string line = std::move(lines_.front());
  lines_.pop_front();
  return line;
}

size_t LineQueue::size() const {
  const std::lock_guard guard(lock_);
  return lines_.size();
}

}  // namespace orvik::bindings
