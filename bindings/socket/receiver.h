#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvik::bindings {

// Turns bytes that arrive in any pieces into texts that end on a whole UTF-8 character. The start
// of an unfinished character is carried over to the next text; bytes that are not UTF-8 pass.
class TextReceiver {
 public:
  // Room for up to `size` more bytes. Until they come, the text is empty.
  char* prepare(size_t size);

  // Makes the next text, now that `count` bytes were put into the room.
  void received(size_t count);

  // Makes the last text from what is still carried.
  void ended();

  // Terminated, but it may hold zero bytes of its own.
  std::string_view text() const { return {buffer_.c_str(), length_}; }

 private:
  void end_text_at(size_t length);

  std::string buffer_;  // Only grows.
  size_t length_ = 0;
  std::string carry_;
};

}  // namespace orvik::bindings
