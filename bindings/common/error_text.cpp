#include "bindings/common/error_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "support/utf8.h"

namespace orvik::bindings {

ErrorText::ErrorText(const char* text) {
  size_t length = strnlen(text, kMaxBytes);
  while (length > 0 && is_utf8_continuation(text[length])) --length;
  std::memcpy(bytes_, text, length);
}

ErrorText ErrorText::format(const char* format, ...) {
  // One byte more than is kept, which shows whether the cut falls inside a character.
  char text[kMaxBytes + 2];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  return text;
}

void LastError::set(const ErrorText& text) {
  const std::lock_guard guard(lock_);
  text_ = text;
}

const char* LastError::get() const {
  thread_local ErrorText copy;
  const std::lock_guard guard(lock_);
  copy = text_;
  return copy.c_str();
}

}  // namespace orvik::bindings
