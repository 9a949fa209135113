import unittest

from harness import HOME
from harness.pe import headers, imported_dlls


class BinariesTest(unittest.TestCase):
    def test_need_only_the_system_and_only_the_opener_has_no_console(self):
        for name, extra_dlls, kind in [
            ("orvik-fast.exe", set(), "Windows CUI"),
            ("orvik-serve-client.exe", {"ws2_32.dll"}, "Windows CUI"),
            ("orvik_boot.exe", {"user32.dll"}, "Windows GUI"),
        ]:
            with self.subTest(name):
                dlls = imported_dlls(HOME / name)
                self.assertEqual(dlls, {"kernel32.dll", "msvcrt.dll"} | extra_dlls)
                self.assertIn(f"({kind})", headers(HOME / name))
