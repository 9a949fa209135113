"""orvik_bind_zlib, with Python's zlib as the judge."""

import random
import shutil
import zlib
from pathlib import Path

from harness.dll import BINDINGS, BindingCase, binding_path

MIB = 1024 * 1024


class ZlibTest(BindingCase):
    def setUp(self):
        texts = {"version", "compress", "uncompress"}
        self.zlib = self.load("orvik_bind_zlib", prefix="orvik_zlib_", texts=texts)

    def test_does_nothing_until_the_real_library_is_loaded(self):
        for path in (None, "", "missing.dll", "kernel32.dll"):
            self.assertEqual(self.zlib.load(path), 0)
        stream = zlib.compress(b"a").hex()
        texts = self.zlib.version(), self.zlib.compress("a"), self.zlib.uncompress(stream)
        self.assertEqual(texts, ("", "", ""))
        self.assertEqual(self.zlib.crc32("a"), -1)

        Path("库").mkdir()
        shutil.copy(BINDINGS / "zlib1.dll", "库/压缩.dll")
        self.assertEqual([self.zlib.load("库/压缩.dll"), self.zlib.load("missing.dll")], [1, 1])
        self.assertRegex(self.zlib.version(), r"^1\.\d")

    def test_agrees_with_python_in_both_directions(self):
        self.zlib.load(binding_path("zlib1"))
        noise = random.Random(1).randbytes(100_000).replace(b"\0", b"")
        for data in (b"", "你好, zlib".encode(), noise, b"a" * MIB):
            with self.subTest(size=len(data)):
                digits = self.zlib.compress(data)
                self.assertEqual(digits, digits.lower())
                self.assertTrue(zlib.decompress(bytes.fromhex(digits)) == data)
                text = self.zlib.uncompress(zlib.compress(data, 9).hex().upper())
                self.assertTrue(text.encode(errors="surrogateescape") == data)
                self.assertEqual(self.zlib.crc32(data) % 2**32, zlib.crc32(data))

    def test_inflates_up_to_256_mib(self):
        self.zlib.load(binding_path("zlib1"))
        for size, expected in ((256 * MIB, "start"), (256 * MIB + 1, "")):
            stream = zlib.compress(b"start".ljust(size, b"\0"), 1)
            self.assertEqual(self.zlib.uncompress(stream.hex()), expected)

    def test_refuses_what_is_not_a_whole_stream_in_hex(self):
        self.zlib.load(binding_path("zlib1"))
        good = zlib.compress(b"text", 0).hex()
        self.assertEqual((good[2:4], self.zlib.uncompress(good)), ("01", "text"))
        almost_01 = [good[:2] + pair + good[4:] for pair in ("1x", " 1", "+1")]
        for digits in (None, "", good + "0", good[:-2], good[:-2] + "00", *almost_01):
            self.assertEqual(self.zlib.uncompress(digits), "", digits)
        self.assertEqual((self.zlib.compress(None), self.zlib.crc32(None)), ("", -1))
