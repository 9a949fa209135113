#include "support/windows/socket.h"

#include <algorithm>
#include <climits>

namespace orvik {

size_t send_all(SOCKET socket, std::string_view bytes) {
  size_t total = 0;
  while (total < bytes.size()) {
    const auto size = static_cast<int>(std::min<size_t>(bytes.size() - total, INT_MAX));
    const int sent = send(socket, bytes.data() + total, size, 0);
    if (sent <= 0) break;
    total += sent;
  }
  return total;
}

}  // namespace orvik
