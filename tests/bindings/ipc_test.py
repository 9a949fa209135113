"""orvik_bind_ipc, between two processes."""

import uuid
from concurrent.futures import ThreadPoolExecutor

from harness import windows_path, write
from harness.dll import BindingCase

PATIENT = 60_000


class IpcTest(BindingCase):
    def setUp(self):
        self.name = f"管道-{uuid.uuid4()}"
        self.host, self.guest = (
            self.load("orvik_bind_ipc", prefix="orvik_ipc_", texts={"line", "last_error"})
            for _ in range(2)
        )
        self.background = ThreadPoolExecutor().submit

    def connect(self):
        server = self.host.serve(self.name)
        client = self.guest.open(rf"\\.\pipe\{self.name}", PATIENT)
        self.assertEqual(self.host.accept(server), 1)
        return server, client

    def lines_until_closed(self, side, pipe):
        lines = []
        while side.poll(pipe, PATIENT) > 0:
            lines.append(side.line(pipe))
        self.assertEqual(side.closed(pipe), 1)
        return lines

    def test_carries_whole_lines_both_ways(self):
        host, guest = self.host, self.guest
        server, client = self.connect()
        self.assertEqual([guest.write(client, text) for text in ("a\r\n\r\nb\n未", None)], [10, 0])
        self.assertEqual((host.poll(server, PATIENT), host.lines(server)), (2, 2))
        self.assertEqual([host.line(server) for _ in range(3)], ["a", "b", ""])
        self.assertEqual((host.poll(server, 20), host.closed(server)), (0, 0))
        self.assertEqual(guest.write_line(client, None), 1)
        self.assertEqual((host.poll(server, PATIENT), host.line(server)), (1, "未"))
        self.assertEqual(host.write_line(server, "reply"), 6)
        self.assertEqual((guest.poll(client, PATIENT), guest.line(client)), (1, "reply"))

    def test_a_guest_waits_for_its_host(self):
        opened = self.background(self.guest.open, self.name, PATIENT)
        self.assertRaises(TimeoutError, opened.result, 0.2)
        self.assertEqual((self.host.accept(self.host.serve(self.name)), opened.result()), (1, 1))

    def test_lines_outlive_the_end_that_wrote_them(self):
        server, client = self.connect()
        self.host.write(server, "last\nwords\n")
        self.assertEqual(self.host.close(server), 1)
        self.assertEqual(self.lines_until_closed(self.guest, client), ["last", "words"])
        self.assertEqual(self.guest.write_line(client, "anyone?"), -1)
        self.assertRegex(self.guest.last_error(), r"^写入失败，错误码 [1-9]\d*$")

    def test_drops_an_overlong_line_whole(self):
        server, client = self.connect()
        lines = self.background(self.lines_until_closed, self.host, server)
        self.guest.write(client, f"{'a' * 65536}\n{'b' * 100_000}\nnext\n")
        self.guest.close(client)
        self.assertEqual(list(map(len, lines.result())), [65536, len("next")])
        self.assertEqual(self.host.last_error(), "单行超过 64KB，已丢弃")

    def test_a_poll_returns_while_the_peer_keeps_writing(self):
        server, client = self.connect()
        lines = [f"{number:01000}" for number in range(600)]
        written = self.background(self.guest.write_line, client, "\n".join(lines))
        written.add_done_callback(lambda _: self.guest.close(client))
        self.assertIn(self.host.poll(server, PATIENT), range(1, 300))
        self.assertTrue(self.lines_until_closed(self.host, server) == lines)

    def test_says_why_a_pipe_does_not_open(self):
        def assert_refused(result, pattern):
            self.assertEqual(result, -1)
            self.assertRegex(self.guest.last_error(), f"^{pattern}$")

        guest = self.guest
        assert_refused(guest.serve(None), "管道名不能为空")
        assert_refused(guest.open(self.name, 0), "管道不存在（宿主没启动？）")
        assert_refused(guest.open(r"\\?\C:\missing\pipe", PATIENT), r"连接管道失败，错误码 \d+")
        self.connect()
        self.assertEqual(guest.last_error(), "")
        assert_refused(guest.open(self.name, 50), "管道忙，等待超时")
        assert_refused(guest.serve(self.name), r"创建命名管道失败，错误码 \d+")
        self.assertEqual([guest.serve(f"{self.name}{n}") for n in range(7)], [2, 3, 4, 5, 6, 7, 8])
        assert_refused(guest.open(self.name, 0), "管道连接数已满（最多 8 条）")

        self.assertEqual(guest.close_all(), 8)
        for refuse in (guest.accept, guest.poll, guest.write, guest.write_line):
            guest.serve(None)  # Each refusal must say so itself.
            assert_refused(refuse(1), "无效的管道 id")
        self.assertEqual((guest.lines(1), guest.line(1), guest.closed(9)), (-1, "", 1))
        self.assertEqual(guest.close(0), 0)

    def test_opens_nothing_but_a_pipe(self):
        guest = self.guest
        notes = write("notes.txt", "kept")
        # Windows resolves ".." in \\.\pipe\..\Z:\…, which then names the file.
        for name in (rf"\\?\{windows_path(notes)}", rf"..\{windows_path(notes)}"):
            with self.subTest(name):
                self.assertEqual(guest.open(name, 0), -1)
                self.assertEqual(guest.last_error(), "连接管道失败，错误码 123")
                self.assertEqual(guest.serve(name), -1)
                self.assertEqual(guest.last_error(), "创建命名管道失败，错误码 123")
        self.assertEqual(notes.read_text(), "kept")
