"""docs/bindings.md: its lists of functions, and its programs, run the way that it says."""

import re
import shutil
import socket
import unittest
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from harness import HOME, ROOT, run, wait_for, windows_path, wine, write
from harness.dll import BINDINGS
from harness.expect import differences
from harness.http_server import serve
from harness.pe import exported_names, imported_dlls
from image_test import RGBA, png

DOCUMENT = (ROOT / "docs/bindings.md").read_text()
# The text about each library, by its file name.
SECTIONS = dict(re.findall(r"^## [^\n]+\n\n`(\w+\.dll)`(.*?)(?=^## |\Z)", DOCUMENT, re.M | re.S))
SYSTEM_DLLS = "comdlg32 gdi32 kernel32 msvcrt ole32 shell32 user32 winhttp ws2_32".split()


def code_block(language, text=DOCUMENT):
    return re.search(f"```{language}\n(.*?)```", text, re.S)[1]


def save_example(library):
    write(".orvik/ffi_allow.json", code_block("json"))
    return write("example.orvik", code_block("orvik", SECTIONS[library]))


# What a library exports is what ORVIK_EXPORT (bindings/common/export.h) marks in its folder.
class ExportsTest(unittest.TestCase):
    def test_each_library_exports_what_is_listed_and_needs_only_the_system(self):
        self.assertEqual(set(SECTIONS), {path.name for path in BINDINGS.glob("orvik*")})
        for library, text in SECTIONS.items():
            with self.subTest(library):
                listed = set(re.findall(r"`(\w+)\(", "".join(re.findall(r"(?m)^\|.*", text))))
                self.assertEqual(exported_names(BINDINGS / library), listed)
                needed = {Path(name).stem for name in imported_dlls(BINDINGS / library)}
                self.assertLessEqual(needed, set(SYSTEM_DLLS))


class ExamplesTest(unittest.TestCase):
    def run_example(self, library, *arguments):
        script = save_example(library)
        result = run(ROOT / "dev", "run", script.name, *arguments, env={"http_proxy": ""})
        self.assertEqual(list(differences(script.read_text(), result)), [])

    def test_those_that_need_nothing_else(self):
        for name in ("ai", "_bind_ipc", "_bind_sqlite3", "_bind_zlib", "_native"):
            with self.subTest(name):
                self.run_example(f"orvik{name}.dll")

    def test_http(self):
        with serve(lambda request: request.send(b"hello")) as url:
            self.run_example("orvik_bind_http.dll", url)

    def test_image(self):
        write("橙.png", png(1, [bytes([255, 128, 0, 255])], 8, RGBA))
        self.run_example("orvik_bind_image.dll", "橙.png")
        self.assertIn(b"PNG", Path("copy.png").read_bytes())

    def test_socket(self):
        server = ThreadPoolExecutor().submit(self.run_example, "orvik_bind_socket.dll")
        port = wait_for(write("port.txt", "").read_text)
        with socket.create_connection(("127.0.0.1", int(port))) as client:
            client.sendall("hello 世界".encode())
            client.shutdown(socket.SHUT_WR)
            self.assertEqual(client.makefile("rb").read().decode(), "HELLO 世界")
        server.result()

    def test_from_a_copied_home(self):
        shutil.copytree(HOME, "home")
        save_example("orvik_bind_sqlite3.dll")
        write("run.bat", code_block("bat").replace(r"C:\Orvik", windows_path("home")))
        self.assertIn('"rows":[["Li",91]', wine("cmd.exe", "/c", "run.bat").check().out)
