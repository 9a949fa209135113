"""The install home, used the way a Windows user would after copying it."""

import shutil
import unittest

from harness import HOME, windows_path, wine, write


class CCompilerTest(unittest.TestCase):
    def compile(self, text):
        shutil.copytree(HOME / "bootstrap", "我的 工具/bootstrap")
        write("out2.c", text)
        batch = windows_path("我的 工具/bootstrap/cc64.bat")
        return wine("cmd.exe", "/c", "call", batch, "out2.c", "-o", "out2_tcc.exe")

    def test_builds_a_64_bit_program_from_any_path(self):
        self.compile('#include <stdio.h>\nint main() { printf("%d", (int)sizeof(void*)); }').check()
        self.assertEqual(wine("./out2_tcc.exe").out, "8")

    def test_reports_a_broken_program(self):
        result = self.compile("int main() { return missing; }")
        self.assertNotEqual(result.code, 0)
        self.assertIn("missing", result.err)
