"""The programs that carry the second runtime."""

import re
import subprocess
import unittest

from harness import PROGRAMS, WINE, pe


class Int64PrintTest(unittest.TestCase):
    PROGRAM = PROGRAMS / "test_int64_print.exe"

    def test_prints_all_ten_digits_and_a_bare_line_feed(self):
        self.assertEqual(subprocess.check_output([WINE, self.PROGRAM]), b"4294967296\n")

    def test_imports_five_functions_of_kernel32_and_nothing_else(self):
        self.assertEqual(pe.imported_dlls(self.PROGRAM), {"kernel32.dll"})
        self.assertCountEqual(
            re.findall(r"^\t[0-9a-f]+\t +\d+ +(\w+)$", pe.headers(self.PROGRAM), re.MULTILINE),
            ["ExitProcess", "GetStdHandle", "VirtualAlloc", "VirtualFree", "WriteFile"],
        )
