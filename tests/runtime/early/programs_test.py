"""What kind of executables the early programs are. What they print is in their sources."""

import unittest
from pathlib import Path

from harness import build, pe


class ImageTest(unittest.TestCase):
    def test_all_are_x86_and_import_only_the_c_library(self):
        sources = list(Path(__file__).parent.glob("programs/*.c"))
        self.assertEqual(len(sources), 16)
        for source in sources:
            with self.subTest(source.stem):
                program = build(source, "prebuilt")
                self.assertIn("file format pei-i386", pe.headers(program))
                self.assertEqual(pe.imported_dlls(program), {"msvcrt.dll"})
