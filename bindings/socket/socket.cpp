// orvik_bind_socket.dll: an IPv4 TCP server that sends and receives text.
//
// Any thread may listen, accept, count and close. Each connection is for one thread at a time, so
// the lock covers only the tables, and is never held while waiting.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

#include "bindings/common/error_text.h"
#include "bindings/common/export.h"
#include "bindings/common/slot_table.h"
#include "bindings/socket/receiver.h"
#include "support/windows/socket.h"

namespace orvik::bindings {
namespace {

constexpr int32_t kMaxListeners = 8;
constexpr int32_t kMaxConnections = 64;
constexpr int32_t kDefaultReceiveBytes = 64 * 1024;
constexpr int32_t kMaxReceiveBytes = 256 * 1024;

struct ListenerSlot {
  Socket socket;
  int32_t port;
};

struct ConnSlot {
  Socket socket;
  TextReceiver receiver = {};
  bool closed = false;
};

std::mutex g_lock;
bool g_wsa = false;  // Whether Winsock is started.
SlotTable<ListenerSlot, kMaxListeners> g_srv;
SlotTable<ConnSlot, kMaxConnections> g_conn;
LastError g_last;

// Both return `result`, the failure value of the export.
template <typename Result>
Result fail(Result result, const char* message) {
  g_last.set(message);
  return result;
}

template <typename Result>
Result fail_with_code(Result result, const char* message, int code = WSAGetLastError()) {
  g_last.set(ErrorText::format("%s（Winsock/系统错误 %d）", message, code));
  return result;
}

constexpr char kUnknownConnection[] = "未知的连接句柄";

ConnSlot* find_connection(int32_t id) {
  const std::lock_guard guard(g_lock);
  return g_conn.find(id);
}

// Not the slot itself, which another thread may close at any moment.
std::optional<SOCKET> find_listening_socket(int32_t id) {
  const std::lock_guard guard(g_lock);
  const ListenerSlot* const listener = g_srv.find(id);
  if (!listener) return std::nullopt;
  return listener->socket.get();
}

bool switch_on(const Socket& socket, int level, int option) {
  const BOOL on = TRUE;
  return setsockopt(socket.get(), level, option, reinterpret_cast<const char*>(&on), sizeof on) ==
         0;
}

void set_blocking(const Socket& socket, bool blocking) {
  u_long non_blocking = !blocking;
  ioctlsocket(socket.get(), FIONBIO, &non_blocking);
}

// `query` is getsockname or getpeername.
std::optional<sockaddr_in> address_of(const Socket& socket, decltype(getsockname) query) {
  sockaddr_in address{};
  int size = sizeof address;
  if (query(socket.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) return std::nullopt;
  return address;
}

std::optional<sockaddr_in> parse_address(const char* host, uint16_t port) {
  if (or_empty(host).empty()) host = "0.0.0.0";
  if (or_empty(host) == "localhost") host = "127.0.0.1";
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  if (inet_pton(AF_INET, host, &address.sin_addr) != 1) return std::nullopt;
  return address;
}

// 1 when there is something to read or accept, 0 when the time is up, -1 on failure.
int32_t wait_readable(SOCKET socket, int32_t timeout_ms) {
  timeout_ms = std::max(timeout_ms, 0);
  timeval timeout{.tv_sec = timeout_ms / 1000, .tv_usec = timeout_ms % 1000 * 1000};
  fd_set sockets{.fd_count = 1, .fd_array = {socket}};
  const int ready = select(0, &sockets, nullptr, nullptr, &timeout);
  return ready == SOCKET_ERROR ? fail_with_code(-1, "select 失败") : ready > 0;
}

}  // namespace

ORVIK_EXPORT int32_t orvik_socket_init() {
  const std::lock_guard guard(g_lock);
  if (g_wsa) return 1;
  WSADATA data;
  if (const int error = WSAStartup(MAKEWORD(2, 2), &data)) {
    return fail_with_code(0, "WSAStartup 失败", error);
  }
  g_wsa = true;
  return 1;
}

ORVIK_EXPORT int32_t orvik_socket_listen(const char* host, int32_t port) {
  if (!orvik_socket_init()) return 0;
  if (!std::in_range<uint16_t>(port)) return fail(0, "端口必须在 0..65535");
  const std::optional<sockaddr_in> address = parse_address(host, port);
  if (!address) return fail(0, "只支持 IPv4 地址（或 0.0.0.0 / localhost）");

  Socket listener = own_socket(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (!listener) return fail_with_code(0, "socket 创建失败");
  // Not SO_REUSEADDR, which on Windows lets a second listener take a port that is in use.
  switch_on(listener, SOL_SOCKET, SO_EXCLUSIVEADDRUSE);
  if (bind(listener.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
    return fail_with_code(0, "bind 失败（端口被占用？）");
  }
  if (listen(listener.get(), SOMAXCONN) != 0) return fail_with_code(0, "listen 失败");
  // Several threads may wake for one client, and those that lose it must not block in accept.
  set_blocking(listener, false);
  port = ntohs(address_of(listener, getsockname).value_or(*address).sin_port);

  const std::lock_guard guard(g_lock);
  const int32_t id = g_srv.add(std::move(listener), port);
  return id ? id : fail(0, "监听句柄已达上限 8");
}

ORVIK_EXPORT int32_t orvik_socket_port(int32_t id) {
  const std::lock_guard guard(g_lock);
  const ListenerSlot* const listener = g_srv.find(id);
  return listener ? listener->port : 0;
}

ORVIK_EXPORT int32_t orvik_socket_accept(int32_t listener_id, int32_t timeout_ms) {
  const std::optional<SOCKET> listener = find_listening_socket(listener_id);
  if (!listener) return fail(-1, "未知的监听句柄");
  if (const int32_t ready = wait_readable(*listener, timeout_ms); ready != 1) return ready;
  Socket client = own_socket(accept(*listener, nullptr, nullptr));
  if (!client) return WSAGetLastError() == WSAEWOULDBLOCK ? 0 : fail_with_code(-1, "accept 失败");
  set_blocking(client, true);

  const std::lock_guard guard(g_lock);
  const int32_t id = g_conn.add(std::move(client));
  return id ? id : fail(-1, "并发连接已达上限 64");
}

ORVIK_EXPORT int32_t orvik_socket_close_server(int32_t id) {
  const std::lock_guard guard(g_lock);
  return g_srv.remove(id);
}

ORVIK_EXPORT int32_t orvik_socket_wait(int32_t id, int32_t timeout_ms) {
  const ConnSlot* const connection = find_connection(id);
  if (!connection) return fail(-1, kUnknownConnection);
  return wait_readable(connection->socket.get(), timeout_ms);
}

ORVIK_EXPORT const char* orvik_socket_recv(int32_t id, int32_t max) try {
  ConnSlot* const connection = find_connection(id);
  if (!connection) return fail("", kUnknownConnection);
  TextReceiver& receiver = connection->receiver;
  const int32_t size = max <= 0 ? kDefaultReceiveBytes : std::min(max, kMaxReceiveBytes);
  const int count = recv(connection->socket.get(), receiver.prepare(size), size, 0);
  if (count > 0) {
    receiver.received(count);
  } else if (count == 0) {
    receiver.ended();
    connection->closed = true;
  } else if (WSAGetLastError() != WSAEWOULDBLOCK) {
    connection->closed = true;
    return fail_with_code("", "recv 失败");
  }
  return receiver.text().data();
} catch (const std::exception&) {
  return fail("", "recv 缓冲分配失败");
}

ORVIK_EXPORT int32_t orvik_socket_last_len(int32_t id) {
  const ConnSlot* const connection = find_connection(id);
  return connection ? static_cast<int32_t>(connection->receiver.text().size()) : 0;
}

ORVIK_EXPORT int32_t orvik_socket_closed(int32_t id) {
  const ConnSlot* const connection = find_connection(id);
  return !connection || connection->closed;
}

ORVIK_EXPORT int32_t orvik_socket_bytelen(const char* text) {
  return static_cast<int32_t>(or_empty(text).size());
}

ORVIK_EXPORT int32_t orvik_socket_send(int32_t id, const char* text) {
  const ConnSlot* const connection = find_connection(id);
  if (!connection) return fail(-1, kUnknownConnection);
  const std::string_view bytes = or_empty(text);
  const auto sent = static_cast<int32_t>(send_all(connection->socket.get(), bytes));
  return sent == std::ssize(bytes) ? sent : fail_with_code(sent ? sent : -1, "send 失败");
}

ORVIK_EXPORT int32_t orvik_socket_close(int32_t id) {
  const std::lock_guard guard(g_lock);
  return g_conn.remove(id);
}

ORVIK_EXPORT int32_t orvik_socket_nodelay(int32_t id) {
  const ConnSlot* const connection = find_connection(id);
  return connection && switch_on(connection->socket, IPPROTO_TCP, TCP_NODELAY);
}

ORVIK_EXPORT const char* orvik_socket_peer(int32_t id) {
  thread_local char text[sizeof "255.255.255.255:65535"];
  const ConnSlot* const connection = find_connection(id);
  const auto peer = connection ? address_of(connection->socket, getpeername) : std::nullopt;
  if (!peer) return "";
  std::snprintf(text, sizeof text, "%s:%d", inet_ntoa(peer->sin_addr), ntohs(peer->sin_port));
  return text;
}

ORVIK_EXPORT int32_t orvik_socket_count() {
  const std::lock_guard guard(g_lock);
  return g_conn.count();
}

ORVIK_EXPORT const char* orvik_socket_last_error() { return g_last.get(); }

}  // namespace orvik::bindings
