// Finding the resident server and talking to it. Whatever goes wrong is thrown as a Failure.
#pragma once

#include <string>
#include <string_view>

#include "support/windows/socket.h"

namespace orvik::launchers {

// The port that the running server has left in serve.json.
int published_port();

class Connection {
 public:
  // Connects to a port of this machine.
  explicit Connection(int port);

  // Sends one line and returns the whole line that answers it.
  std::string exchange(std::string_view request);

 private:
  struct Winsock {
    Winsock();
    Winsock(const Winsock&) = delete;
    ~Winsock() { WSACleanup(); }
  };

  Winsock winsock_;
  Socket socket_;
};

}  // namespace orvik::launchers
