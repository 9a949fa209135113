// Building text from pieces, each a text, a character or a whole number.
#pragma once

#include <concepts>
#include <string>
#include <string_view>

namespace orvik {

template <typename Piece>
void append_piece(std::string& out, const Piece& piece) {
  if constexpr (std::integral<Piece> && !std::same_as<Piece, char>) {
    out += std::to_string(piece);
  } else {
    out += piece;
  }
}

template <typename... Pieces>
void append(std::string& out, const Pieces&... pieces) {
  (append_piece(out, pieces), ...);
}

template <typename... Pieces>
std::string concat(const Pieces&... pieces) {
  std::string out;
  append(out, pieces...);
  return out;
}

// Adds an item to a list whose items are separated by ", ".
template <typename... Pieces>
void append_item(std::string& list, const Pieces&... pieces) {
  if (!list.empty()) list += ", ";
  append(list, pieces...);
}

}  // namespace orvik
