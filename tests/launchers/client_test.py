"""orvik-serve-client.exe, against a stand-in for the resident server."""

import json
import re
import socket
import threading
import time
import unittest
from contextlib import contextmanager
from types import SimpleNamespace
from unittest import mock

from harness import HOME, Result, windows_path, wine, write
from launching import HELPERS, launch, place

CLIENT = HOME / "orvik-serve-client.exe"
USAGE = "用法：orvik-serve-client.exe [-n N] [--port P] script.orvik [参数...]\n"
MEAN = r"\[serve\] 每次请求 (\d+\.\d\d) ms（{} 次均值，客户端计时）\n"


def reply(**fields):
    return json.dumps(fields, separators=(",", ":")).encode() + b"\n"


@contextmanager
def serving(*replies, first_delay=0):
    """Answers the lines of one connection with `replies`, each in two pieces, and hangs up."""

    def serve():
        connection, _ = listener.accept()
        with connection, connection.makefile("rb") as lines:
            for answer in replies:
                server.requests.append(lines.readline())
                time.sleep(first_delay if len(server.requests) == 1 else 0)
                server.timed_from = server.timed_from or time.monotonic()
                connection.sendall(answer[:5])
                time.sleep(0.02)
                connection.sendall(answer[5:])

    with socket.create_server(("127.0.0.1", 0)) as listener:
        server = SimpleNamespace(port=listener.getsockname()[1], requests=[], timed_from=None)
        threading.Thread(target=serve, daemon=True).start()
        yield server


def ask(line, answer=reply(), **variables):
    """The client's result, and the one request that it sent."""
    with serving(answer) as server:
        return launch(CLIENT, f"--port {server.port} {line}", **variables), *server.requests


class RequestTest(unittest.TestCase):
    def test_the_line_to_the_byte(self):
        _, request = ask('sub/../a.orvik "b c" "" say"hi" "d\\" "\t\r\b\x1f" é -n')
        script = json.dumps(windows_path("a.orvik"))
        arguments = r'"b c","","say\"hi\"","d\\","\t\r\u0008\u001f","é","-n"'
        line = f'{{"script":{script},"args":[{arguments}],"opt":2}}\n'
        self.assertEqual(request, line.encode("cp1252"))

    def test_every_character_arrives_in_any_code_page(self):
        # In GBK the second byte of 乗 is a backslash; in 1252 the nearest thing to ＂ is a quote.
        words = ["中文", "乗", "＂", "😀"]
        for locale, encoding in [("C.UTF-8", "cp1252"), ("zh_CN.UTF-8", "gbk")]:
            with self.subTest(locale), mock.patch.dict("os.environ", LC_ALL=locale):
                _, request = ask('"我的 脚本.orvik" ' + " ".join(words))
                expected = {"script": windows_path("我的 脚本.orvik"), "args": words, "opt": 2}
                self.assertEqual(json.loads(request.decode(encoding)), expected)
        self.assertIn("中文".encode("gbk"), request)

    def test_repeats_and_leaves_the_first_out_of_the_mean(self):
        replies = [reply(code=code, out=f"run {code}") for code in (1, 2, 3)]
        with serving(*replies, first_delay=2) as server:
            result = launch(CLIENT, f"-n 3 a.orvik --port {server.port} x")
        longest_possible = time.monotonic() - server.timed_from
        self.assertEqual((result.code, result.out), (3, "run 3"))
        self.assertEqual([json.loads(line)["args"] for line in server.requests], [["x"]] * 3)
        mean = float(re.fullmatch(MEAN.format(2), result.err)[1]) / 1000
        self.assertTrue(0.02 <= mean <= longest_possible / 2, mean)

    def test_finds_the_port_in_the_home(self):
        profile = {"USERPROFILE": windows_path("用户")}
        for folder, line, variables in [
            ("用户/.orvik", "a.orvik -n 0", profile | {"ORVIK_HOME": ""}),
            ("别处", "--port 0 a.orvik", profile | {"ORVIK_HOME": windows_path("别处")}),
        ]:
            with self.subTest(folder), serving(reply(code=7)) as server:
                write(f"{folder}/serve.json", json.dumps({"pid": 1, "port": server.port}, indent=2))
                self.assertEqual(launch(CLIENT, line, **variables).code, 7)


class ReplyTest(unittest.TestCase):
    def test_output_code_and_times(self):
        text = '中 😀 "quoted" \\ \t\0\n'
        answer = reply(out=text, tier="full", ms=12, code=9)
        result, _ = ask("a.orvik", answer, ORVIK_SERVE_TIMING="")
        self.assertEqual((result.code, result.out), (9, text))
        self.assertRegex(result.err, rf"\A\[serve\] tier=full 服务端 12 ms\n{MEAN.format(1)}\Z")

    def test_a_long_output_is_whole(self):
        text = "0123456789" * 300_000
        result, _ = ask("a.orvik", reply(out=text, code=9))
        self.assertEqual((result.code, result.out == text), (9, True))


class FailureTest(unittest.TestCase):
    def test_usage(self):
        too_long = "参数太多或太长，无法完整传递\n" + USAGE
        for line, message in [
            ("", USAGE),
            ("-n 3 --port 1", USAGE),
            ("a.orvik " + "\\" * 2046, too_long),
            ("a.orvik" + " a" * 255, too_long),
            ('""', "路径解析失败：\n"),
            ("长" * 520, f"路径解析失败：{'长' * 520}\n"),
        ]:
            with self.subTest(line[:20]):
                self.assertEqual(launch(CLIENT, line), Result(2, "", message))
        _, request = ask("a.orvik" + " a" * 251 + " " + "\\" * 2045)
        self.assertEqual(json.loads(request)["args"], ["a"] * 251 + ["\\" * 2045])

    def test_no_server_is_published(self):
        message = "没有在跑的服务（~/.orvik/serve.json 不存在）。先运行：orvik serve start\n"
        self.assertEqual(launch(CLIENT, "a.orvik"), Result(3, "", message))
        for text in [None, '{"pid":80}', '{"port":0}', '{"port":65536}', '{"port":4294967376}']:
            with self.subTest(text):
                if text:
                    write("serve.json", text)
                self.assertEqual(launch(CLIENT, "a.orvik", ORVIK_HOME="."), Result(3, "", message))

    def test_nobody_listens(self):
        with socket.socket() as deaf, serving(reply()) as server:
            deaf.bind(("127.0.0.1", 0))
            for port in [deaf.getsockname()[1], server.port + 65536]:
                message = f"连不上 127.0.0.1:{port}（服务没起或端口已变）\n"
                self.assertEqual(launch(CLIENT, f"--port {port} a.orvik"), Result(3, "", message))

    def test_a_missing_or_cut_reply_is_no_success(self):
        for answer in [b"", b'{"out":"half', b'{"code":0}']:
            result, _ = ask("a.orvik", answer)
            self.assertEqual(result, Result(3, "", "服务没有响应（连接被关）\n"))


class WinsockTest(unittest.TestCase):
    def launch(self, failing_call):
        place(CLIENT, "client.exe")
        place(HELPERS / "ws2_32.dll", "ws2_32.dll")
        variables = {"WINEDLLOVERRIDES": "ws2_32=native,builtin", "STAND_IN_FAILS": failing_call}
        return wine("./client.exe", "--port", 1, "a.orvik", env=variables)

    def test_each_call_that_fails_is_named(self):
        for call, message in [
            ("WSAStartup", "WSAStartup 失败\n"),
            ("socket", "socket 失败：10050\n"),
            ("send", "发送失败：10050\n"),
        ]:
            self.assertEqual(self.launch(call), Result(3, "", message))

    def test_short_sends_are_continued(self):
        sent = json.loads(self.launch("").check().out)
        self.assertEqual(sent, {"script": windows_path("a.orvik"), "args": [], "opt": 2})
