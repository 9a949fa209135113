// The texts in which the libraries report failures. None of them allocates, so that running out of
// memory can be reported too.
#pragma once

#include <cstddef>
#include <mutex>

namespace orvik::bindings {

inline constexpr char kOutOfMemory[] = "内存不足";

// A message of limited length. A longer one is cut between two characters.
class ErrorText {
 public:
  static constexpr size_t kMaxBytes = 255;

  constexpr ErrorText() = default;
  ErrorText(const char* text);

  // `format` is that of printf.
  [[gnu::format(gnu_printf, 1, 2)]] static ErrorText format(const char* format, ...);

  const char* c_str() const { return bytes_; }

 private:
  char bytes_[kMaxBytes + 1] = {};
};

// Thrown by a step of a long operation, and caught by the export that began it.
struct Failure {
  ErrorText text;
};

// The latest failure of a library, which any thread may set or read.
class LastError {
 public:
  void set(const ErrorText& text);

  // A copy that stays whole until the calling thread asks again, whatever the others do.
  const char* get() const;

 private:
  mutable std::mutex lock_;
  ErrorText text_;
};

}  // namespace orvik::bindings
