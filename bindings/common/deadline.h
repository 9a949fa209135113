#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>

namespace orvik::bindings {

// The end of a caller's time-out, where a negative one counts as 0.
class Deadline {
 public:
  explicit Deadline(int32_t timeout_ms) : end_(now() + timeout_ms) {}

  DWORD remaining_ms() const { return static_cast<DWORD>(std::max<int64_t>(end_ - now(), 0)); }
  bool passed() const { return remaining_ms() == 0; }

 private:
  static int64_t now() { return static_cast<int64_t>(GetTickCount64()); }

  int64_t end_;
};

}  // namespace orvik::bindings
