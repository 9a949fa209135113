#include "bindings/socket/receiver.h"

#include <algorithm>
#include <bit>

#include "support/utf8.h"

namespace orvik::bindings {
namespace {

// The length of the character that `lead` announces. 1 for a byte that cannot begin a longer one.
size_t announced_length(char lead) {
  const int ones = std::countl_one(static_cast<unsigned char>(lead));
  return ones >= 2 && ones <= 4 ? ones : 1;
}

// Where the character begins that runs past the end of `bytes`, or their size.
size_t finished_length(std::string_view bytes) {
  size_t position = 0;
  while (position < bytes.size()) {
    const size_t length = announced_length(bytes[position]);
    if (position + length > bytes.size()) break;
    const std::string_view rest = bytes.substr(position + 1, length - 1);
    position += std::all_of(rest.begin(), rest.end(), is_utf8_continuation) ? length : 1;
  }
  return position;
}

}  // namespace

char* TextReceiver::prepare(size_t size) {
  end_text_at(0);
  buffer_.resize(std::max(buffer_.size(), carry_.size() + size));
  return buffer_.data() + carry_.size();
}

void TextReceiver::received(size_t count) {
  carry_.copy(buffer_.data(), carry_.size());
  const std::string_view bytes(buffer_.data(), carry_.size() + count);
  const size_t length = finished_length(bytes);
  carry_ = bytes.substr(length);
  end_text_at(length);
}

void TextReceiver::ended() {
  end_text_at(carry_.copy(buffer_.data(), carry_.size()));
  carry_.clear();
}

void TextReceiver::end_text_at(size_t length) {
  length_ = length;
  buffer_[length] = '\0';
}

}  // namespace orvik::bindings
