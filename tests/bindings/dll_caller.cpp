// The Windows half of tests/harness/dll.py: calls functions and reaches memory on request.
//
// It writes a loopback port to the error stream, serves each connection to it in a thread of its
// own, and ends when its input does. It greets with the addresses of three functions, from which
// the other half can find all the rest.
#include <winsock2.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <tuple>

#include "support/windows/console.h"
#include "support/windows/socket.h"

namespace orvik {
namespace {

using Word = uint64_t;

// A function of fewer parameters ignores the rest.
using Arguments = std::array<Word, 12>;

struct Request {
  enum : Word { kCall, kRead, kStore } kind;
  Word address;         // Of the function, or of the bytes to read.
  Arguments arguments;  // The first is the number of bytes to read, or of those that follow.
};

bool receive(SOCKET peer, void* bytes, size_t size) {
  for (size_t done = 0; done < size;) {
    const int count = recv(peer, static_cast<char*>(bytes) + done, size - done, 0);
    if (count <= 0) return false;
    done += count;
  }
  return true;
}

template <typename T>
void reply(SOCKET peer, T value) {
  send_all(peer, {reinterpret_cast<const char*>(&value), sizeof value});
}

void serve(Socket connection) {
  const SOCKET peer = connection.get();
  reply(peer, std::array{Word(&LoadLibraryW), Word(&GetProcAddress), Word(&std::strlen)});
  for (Request request; receive(peer, &request, sizeof request);) {
    const size_t size = request.arguments[0];
    if (request.kind == Request::kCall) {
      reply(peer, std::apply(reinterpret_cast<Word (*)(...)>(request.address), request.arguments));
    } else if (request.kind == Request::kRead) {
      send_all(peer, {reinterpret_cast<const char*>(request.address), size});
    } else {
      char* const block = new char[size];  // Kept until the process ends.
      receive(peer, block, size);
      reply(peer, block);
    }
  }
}

void accept_connections() {
  const Socket listener = own_socket(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof address;
  bind(listener.get(), reinterpret_cast<sockaddr*>(&address), size);
  listen(listener.get(), SOMAXCONN);
  getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &size);
  write_error(std::to_string(ntohs(address.sin_port)) + "\n");
  while (Socket connection = own_socket(accept(listener.get(), nullptr, nullptr))) {
    std::thread(serve, std::move(connection)).detach();
  }
}

}  // namespace
}  // namespace orvik

int main() {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  std::thread(orvik::accept_connections).detach();
  std::getchar();
}
