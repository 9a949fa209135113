// A string that is written a few bytes at a time. The IR and the machine code are megabytes of
// such writes, which std::string would make the slowest part of a compilation.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace orvik::native {

class ByteBuffer {
 public:
  // Writes over the contents of `storage`.
  explicit ByteBuffer(std::string storage = {}) : bytes_(std::move(storage)) {}

  void reserve(size_t size) { bytes_.reserve(size); }
  size_t size() const { return size_; }
  std::string_view view() const { return {bytes_.data(), size_}; }
  char& operator[](size_t position) { return bytes_[position]; }

  // Where the next `count` bytes go. commit() then says how far they really went.
  char* room_for(size_t count) {
    if (size_ + count > bytes_.size()) [[unlikely]]
      grow(count);
    return bytes_.data() + size_;
  }
  void commit(const char* end) { size_ = end - bytes_.data(); }

  void put(char byte) {
    *room_for(1) = byte;
    ++size_;
  }

  std::string take() {
    bytes_.resize(std::exchange(size_, 0));
    return std::move(bytes_);
  }

 private:
  static constexpr size_t kStep = 4096;

  // Out of line, so that the writes of single bytes stay short enough to inline.
  [[gnu::noinline]] void grow(size_t count) { bytes_.resize(size_ + count + kStep); }

  std::string bytes_;  // Longer than what is written.
  size_t size_ = 0;
};

}  // namespace orvik::native
