#include "launchers/orvik-serve-client/connection.h"

#include "launchers/common/places.h"
#include "launchers/orvik-serve-client/failures.h"
#include "launchers/orvik-serve-client/reply.h"
#include "support/windows/files.h"
#include "support/windows/paths.h"

namespace orvik::launchers {
namespace {

bool is_port(int64_t number) { return number >= 1 && number <= UINT16_MAX; }

[[noreturn]] void fail(std::string message) { throw Failure{kExitNoServer, std::move(message)}; }

[[noreturn]] void fail_with_winsock_error(const char* message) {
  const int error = WSAGetLastError();
  fail(message + std::to_string(error));
}

bool connect_to_loopback(SOCKET socket, uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

}  // namespace

int published_port() {
  const std::optional<std::wstring> home = user_home();
  const auto text = home ? read_file(join_path(*home, L"serve.json")) : std::nullopt;
  const int64_t port = integer_field(text.value_or(""), "port");
  if (!is_port(port))
    fail("没有在跑的服务（~/.orvik/serve.json 不存在）。先运行：orvik serve start");
  return static_cast<int>(port);
}

Connection::Winsock::Winsock() {
  if (WSADATA unused; WSAStartup(MAKEWORD(2, 2), &unused) != 0) fail("WSAStartup 失败");
}

Connection::Connection(int port) : socket_(own_socket(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP))) {
  if (!socket_) fail_with_winsock_error("socket 失败：");
  if (!is_port(port) || !connect_to_loopback(socket_.get(), static_cast<uint16_t>(port))) {
    fail("连不上 127.0.0.1:" + std::to_string(port) + "（服务没起或端口已变）");
  }
}

std::string Connection::exchange(std::string_view request) {
  if (send_all(socket_.get(), request) < request.size()) fail_with_winsock_error("发送失败：");
  std::string reply;
  while (!reply.ends_with('\n')) {
    char block[64 * 1024];
    const int received = recv(socket_.get(), block, sizeof block, 0);
    if (received <= 0) fail("服务没有响应（连接被关）");
    reply.append(block, received);
  }
  return reply;
}

}  // namespace orvik::launchers
