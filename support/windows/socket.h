#pragma once

#include <winsock2.h>

#include <string_view>

#include "support/windows/handle.h"

namespace orvik {

using Socket = Owned<SOCKET, closesocket>;

// For the calls that report failure as INVALID_SOCKET, such as socket and accept.
inline Socket own_socket(SOCKET socket) {
  return socket == INVALID_SOCKET ? Socket() : Socket(socket);
}

// Sends on a blocking socket until all is sent or a send fails, and returns how much went out.
// After a failure the reason is in WSAGetLastError().
size_t send_all(SOCKET socket, std::string_view bytes);

}  // namespace orvik
