"""orvik_bind_socket, against Python's sockets."""

import socket
import struct
import threading
from concurrent.futures import ThreadPoolExecutor

from harness.dll import BindingCase

PATIENT = 60_000
WITH_CODE = r"（Winsock/系统错误 \d+）"


class SocketTest(BindingCase):
    def setUp(self):
        self.tcp = self.load_library()
        self.listener = self.tcp.listen("localhost", 0)
        self.port = self.tcp.port(self.listener)

    def load_library(self):
        texts = {"recv", "peer", "last_error"}
        return self.load("orvik_bind_socket", prefix="orvik_socket_", texts=texts)

    def dial(self):
        return self.enterContext(socket.create_connection(("127.0.0.1", self.port)))

    def connect(self):
        return self.dial(), self.tcp.accept(self.listener, PATIENT)

    def assert_failed(self, result, expected, pattern):
        self.assertEqual(result, expected)
        self.assertRegex(self.tcp.last_error(), f"^{pattern}$")

    def test_talks_to_a_client_even_after_the_listener_is_closed(self):
        tcp = self.tcp
        self.assertEqual(tcp.accept(self.listener, 20), 0)
        client, connection = self.connect()
        self.assertEqual((tcp.close_server(self.listener), tcp.nodelay(connection)), (1, 1))
        self.assertEqual(tcp.peer(connection), "%s:%d" % client.getsockname())
        self.assertEqual(tcp.wait(connection, 20), 0)
        client.sendall(b"ab\0cdef")
        self.assertEqual(tcp.wait(connection, PATIENT), 1)
        self.assertEqual((tcp.recv(connection, 4), tcp.last_len(connection)), ("ab", 4))
        self.assertEqual(tcp.recv(connection, 0), "def")

        text = "文" * 3_000_000
        received = ThreadPoolExecutor().submit(client.makefile("rb").read)
        self.assertEqual((tcp.send(connection, text), tcp.send(connection, None)), (9_000_000, 0))
        self.assertEqual((tcp.count(), tcp.close(connection), tcp.count()), (1, 1, 0))
        self.assertTrue(received.result() == text.encode())
        self.assertEqual((tcp.bytelen("文a"), tcp.bytelen(None)), (4, 0))

    def test_joins_a_character_that_is_split_across_packets(self):
        client, connection = self.connect()
        for packet, text in ((b"a\xe4", "a"), (b"\xb8", ""), (b"\xadb\xe6\x96", "中b")):
            client.sendall(packet)
            self.assertEqual((self.tcp.recv(connection, 0), self.tcp.closed(connection)), (text, 0))
        client.close()
        rest = self.tcp.recv(connection, 0).encode(errors="surrogateescape")
        self.assertEqual((rest, self.tcp.closed(connection)), (b"\xe6\x96", 1))

    def test_reports_a_connection_that_was_reset(self):
        # Wine shows a reset only to a receive that is already waiting, which may take a few tries.
        while not self.tcp.last_error():
            self.tcp.close(1)
            client, connection = self.connect()
            client.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            threading.Timer(0.2, client.close).start()
            text = self.tcp.recv(connection, 0)
        self.assert_failed((text, self.tcp.closed(connection)), ("", 1), "recv 失败" + WITH_CODE)
        self.assert_failed(self.tcp.send(connection, "a"), -1, "send 失败" + WITH_CODE)

    def test_serves_many_clients_from_many_threads(self):
        def echo_one(_):
            while (connection := self.tcp.accept(self.listener, PATIENT)) == 0:
                pass
            while text := self.tcp.recv(connection, 0):
                self.tcp.send(connection, text)
            return self.tcp.close(connection)

        def ask(number):
            with self.dial() as client:
                client.sendall(b"%d" % number)
                client.shutdown(socket.SHUT_WR)
                return int(client.makefile("rb").read())

        numbers = range(200)
        with ThreadPoolExecutor(16) as servers, ThreadPoolExecutor(16) as clients:
            closed = servers.map(echo_one, numbers)
            self.assertEqual(list(clients.map(ask, numbers)), list(numbers))
            self.assertEqual((sum(closed), self.tcp.count()), (len(numbers), 0))

    def test_closing_a_listener_wakes_the_thread_that_waits_on_it(self):
        accepted = ThreadPoolExecutor().submit(self.tcp.accept, self.listener, PATIENT)
        self.assertRaises(TimeoutError, accepted.result, 0.2)
        self.tcp.close_server(self.listener)
        self.assertEqual(accepted.result(), -1)

    def test_a_port_has_one_listener_at_a_time(self):
        other = self.load_library()
        self.assertEqual(other.listen("127.0.0.1", self.port), 0)
        self.assertRegex(other.last_error(), "^bind 失败（端口被占用？）" + WITH_CODE)
        # The side that closes first keeps the connection's address for a while.
        client, connection = self.connect()
        self.tcp.close(connection)
        client.close()
        self.tcp.close_server(self.listener)
        self.assertEqual(other.listen("127.0.0.1", self.port), 1)

    def test_refuses_bad_addresses_bad_ids_and_more_than_its_tables_hold(self):
        tcp = self.tcp
        for port in (-1, 65536):
            self.assert_failed(tcp.listen("localhost", port), 0, r"端口必须在 0\.\.65535")
        self.assert_failed(tcp.listen("::1", 0), 0, "只支持 IPv4 地址（或 0.0.0.0 / localhost）")
        self.assert_failed(tcp.accept(2, 0), -1, "未知的监听句柄")
        for refuse, result in ((tcp.wait, -1), (tcp.recv, ""), (tcp.send, -1)):
            self.assert_failed(refuse(1), result, "未知的连接句柄")
        answers = [tcp.port(9), tcp.close_server(0), tcp.last_len(1), tcp.close(65), tcp.nodelay(1)]
        self.assertEqual((answers, tcp.closed(1), tcp.peer(1)), ([0] * 5, 1, ""))

        listeners = [tcp.listen("127.0.0.1", 0) for _ in range(8)]
        self.assert_failed(listeners, [2, 3, 4, 5, 6, 7, 8, 0], "监听句柄已达上限 8")
        clients, connections = zip(*(self.connect() for _ in range(65)))
        self.assert_failed(connections, (*range(1, 65), -1), "并发连接已达上限 64")
        self.assertEqual(clients[-1].recv(1), b"")
