"""orvik_bind_http, against Python's HTTP server."""

import json
import socket
import ssl
import time
from contextlib import suppress
from pathlib import Path

from harness import run
from harness.dll import BindingCase, Library
from harness.http_server import serve

MAX_BODY = 16 * 1024 * 1024
PATIENT = 60_000
X509, ADD_ALWAYS, COMMIT = 1, 4, 3
TOKEN = "!#$%&'*+-.^_`|~09AZaz"


class HttpTest(BindingCase):
    def setUp(self):
        self.start_client()
        self.requests = []
        self.url = self.enterContext(serve(self.echo_path))

    def start_client(self):
        texts = {"body", "error", "result", "last_error"}
        self.http = self.load("orvik_bind_http", prefix="orvik_http_", texts=texts)

    def echo_path(self, request):
        self.requests.append(request)
        request.send(request.path.encode())

    def outcome(self, result):
        return self.http.status(result), self.http.body(result), self.http.error(result)

    def fetch(self, *response, method="GET"):
        """The id of a request to a server that sends `response`."""

        def respond(request):
            with suppress(ConnectionError):
                request.send(*response)

        with serve(respond) as url:
            return self.http.request(method, url, None, None, PATIENT)

    def assert_failed(self, result, pattern):
        status, body, error = self.outcome(result)
        self.assertEqual((status, body, self.http.last_error()), (0, "", error))
        self.assertRegex(error, f"^{pattern}$")
        self.assertEqual(json.loads(self.http.result(result))["error"], error)

    def test_sends_the_method_the_headers_and_the_body(self):
        headers = "X-First: 1\r\nContent-Type: text/plain"
        self.http.request("PUT", f"{self.url}/a%20b?c=d#e", headers, "正文", PATIENT)
        self.http.request("", self.url, None, None, 0)
        self.http.get(f"{self.url}?q=1", PATIENT)
        self.assertEqual(
            [(request.command, request.path, request.body) for request in self.requests],
            [("PUT", "/a%20b?c=d", "正文".encode()), ("GET", "/", b""), ("GET", "/?q=1", b"")],
        )
        sent = list(map(self.requests[0].headers.get, ["X-First", "Content-Type", "User-Agent"]))
        self.assertEqual(sent, ["1", "text/plain", "Orvik/4.3.2"])

    def test_gives_the_status_and_the_body(self):
        self.assertEqual(self.outcome(self.fetch("没有".encode(), 404)), (404, "没有", ""))
        self.assertEqual(self.outcome(self.fetch(b"to the end", 200, {})), (200, "to the end", ""))
        both = {"Transfer-Encoding": "chunked", "Content-Length": 12}
        chunks = b"2\r\nab\r\n0\r\n\r\n", 200, both
        self.assertEqual(self.outcome(self.fetch(*chunks)), (200, "ab", ""))
        only_a_length = b"", 200, {"Content-Length": 5}
        self.assertEqual(self.outcome(self.fetch(*only_a_length, method="HEAD")), (200, "", ""))
        self.assertEqual(
            self.http.result(self.fetch('中"\\\t\b\x01\0lost'.encode(), 201)),
            r'{"status":201,"body":"中\"\\\t\b\u0001","error":""}',
        )

    def test_takes_a_body_whole_or_not_at_all(self):
        largest = "0123456789abcdef" * (MAX_BODY // 16)
        self.assertTrue(self.http.body(self.fetch(largest.encode())) == largest)
        self.assert_failed(self.fetch(largest.encode() + b"!"), "响应体超过 16 MB 上限")
        self.assert_failed(self.fetch(b"half", 200, {"Content-Length": 8}), r"读取.+失败（\d+）")

    def test_sends_nothing_rather_than_a_part_of_the_request(self):
        longest = "/" + "p" * 3000 + "?" + "q" * 69
        for method, url, headers, error in (
            ("GET", None, "", "URL 为空"),
            ("GET", "no url", "", r"URL 解析失败（\d+）"),
            ("GET", "ftp://127.0.0.1/", "", "只接受 http:// 或 https://"),
            ("GET", "http://" + "h" * 512, "", "主机名无效"),
            ("GET", self.url + longest + "q", "", "路径过长"),
            ("GET", self.url + "/?" + "q" * 5000, "", "路径过长"),
            ("M" * 32, self.url, "", r"创建请求失败（\d+）"),
            ("GET /x HTTP/1.1\r\nX: y\r\n", self.url, "", r"创建请求失败（\d+）"),
            ("GÉT", self.url, "", r"创建请求失败（\d+）"),
            ("GET", self.url, "X: " + "x" * 4093, "请求头无效"),
        ):
            with self.subTest(error):
                self.assert_failed(self.http.request(method, url, headers, "", PATIENT), error)
        self.assertEqual(self.requests, [])
        result = self.http.request("GET", self.url + longest, "X: " + "x" * 4092, "", PATIENT)
        self.assertEqual(self.outcome(result), (200, longest, ""))
        # A method may have any of the characters of a token; Python's server knows no such method.
        self.assertEqual(self.http.status(self.http.request(TOKEN, self.url, "", "", PATIENT)), 501)

    def test_gives_up_on_a_server_that_refuses_or_keeps_silent(self):
        with socket.socket() as server:
            server.bind(("127.0.0.1", 0))
            url = f"http://127.0.0.1:{server.getsockname()[1]}"
            self.assert_failed(self.http.get(url, PATIENT), r"发送失败（\d+）")
            server.listen()
            start = time.monotonic()
            self.assert_failed(self.http.get(url, 1000), r"接收响应失败（\d+）")
            self.assertTrue(0.9 < time.monotonic() - start < 20)

    def trust(self, certificate):
        """Makes a certificate one of the user's roots until the test ends."""
        data = ssl.PEM_cert_to_DER_cert(Path(certificate).read_text())
        stores = Library(self.http.process, "crypt32.dll", "Cert", words={"OpenSystemStoreA"})
        added = self.http.process.store(bytes(8))
        roots = stores.OpenSystemStoreA(None, "ROOT")
        stores.AddEncodedCertificateToStore(roots, X509, data, len(data), ADD_ALWAYS, added)
        stores.ControlStore(roots, 0, COMMIT, None)
        context = int.from_bytes(self.http.process.read(added, 8), "little")
        self.addCleanup(stores.ControlStore, roots, 0, COMMIT, None)
        self.addCleanup(stores.DeleteCertificateFromStore, context)

    def test_speaks_https_only_with_a_server_that_it_trusts(self):
        subject = ["-subj", "/CN=127.0.0.1", "-keyout", "key.pem", "-out", "certificate.pem"]
        run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", *subject).check()
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls.load_cert_chain("certificate.pem", "key.pem")
        with serve(self.echo_path, tls) as url:
            self.assert_failed(self.http.get(url, PATIENT), r"发送失败（\d+）")
            self.assertEqual(self.requests, [])
            self.trust("certificate.pem")
            self.start_client()  # A process reads the roots only once.
            self.assertEqual(self.outcome(self.http.get(url, PATIENT)), (200, "/", ""))

    def test_keeps_the_eight_newest_results(self):
        for result in (0, 1, 9):
            self.assertEqual(self.outcome(result), (0, "", "bad id"))
            self.assertEqual(self.http.result(result), '{"status":0,"body":"","error":"bad id"}')
        ids = [self.http.get(f"{self.url}/{n}", PATIENT) for n in range(18)]
        self.assertEqual(ids, [n % 8 + 1 for n in range(18)])
        self.assertEqual(list(map(self.http.body, ids[-8:])), [f"/{n}" for n in range(10, 18)])
