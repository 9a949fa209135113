"""tarnc.exe's command line, and the files that it reads and writes."""

import os
import re
import unittest
from pathlib import Path

from harness import TARNC, Result, build, windows_path, wine, write
from harness.pe import headers, imported_dlls

BENCH_USAGE = "tarnc --bench <reps> <source.orvik> [output.exe]"


class CommandTest(unittest.TestCase):
    def setUp(self):
        write("a.orvik", "print(42)\n")

    def test_usage(self):
        usage = (
            "usage: tarnc <source.orvik> [output.exe]\n"
            f"       {BENCH_USAGE}  (同进程重复编译，用于测纯编译内核耗时)\n"
        )
        self.assertEqual(wine(TARNC), Result(0, usage, ""))
        self.assertEqual(wine(TARNC, "--bench", 5), Result(0, f"usage: {BENCH_USAGE}\n", ""))

    def test_names_of_the_output(self):
        self.assertEqual(wine(TARNC, "a.orvik"), Result(0, "", ""))
        wine(TARNC, "a.orvik", "b.exe", "ignored").check()
        self.assertEqual(sorted(os.listdir()), ["a.orvik", "a.orvik.exe", "b.exe"])

    def test_imports_from_a_chinese_folder_with_windows_line_ends(self):
        write("我的 程序/工具.orvik", "\ufeffdef f()\r\n  var x = 1\r\n\r\n  return x\r\n")
        source = write("我的 程序/主.orvik", '\ufeffimport "工具.orvik"\r\nprint(f())\r\n')
        wine(TARNC, windows_path(source), "主.exe").check()
        self.assertEqual(wine("./主.exe").out, "1\n")

    def test_repetitions_give_the_same_image(self):
        source = Path(__file__).parent / "language/records.orvik"
        image = build(source, "tarnc").read_bytes()
        result = wine(TARNC, "--bench", 3, windows_path(source), "b.exe")
        self.assertEqual(result.out, f"bench done reps=3 imgbytes={len(image)}\n")
        self.assertEqual(Path("b.exe").read_bytes(), image)

    def test_no_repetition_and_no_output(self):
        self.assertEqual(wine(TARNC, "--bench", 0, "a.orvik").out, "bench done reps=0 imgbytes=0\n")
        self.assertEqual(os.listdir(), ["a.orvik"])

    def test_a_missing_source(self):
        message = "error: cannot open source file: b.orvik\n"
        self.assertEqual(wine(TARNC, "b.orvik"), Result(5, message, ""))

    def test_an_output_that_cannot_be_written(self):
        os.symlink("/dev/full", "full.exe")
        for output in ("no/such.exe", "full.exe"):
            self.assertEqual(wine(TARNC, "a.orvik", output), Result(8, "", ""))

    def test_objdump_reads_the_image(self):
        program = build("a.orvik", "tarnc")
        text = " ".join(headers(program).split())
        for field in (
            "file format pei-x86-64 Characteristics 0x22",
            "Magic 020b (PE32+) MajorLinkerVersion 14",
            "ImageBase 0000000140000000 SectionAlignment 00001000 FileAlignment 00000200",
            "MajorOSystemVersion 6 MinorOSystemVersion 0 MajorImageVersion 0",
            "MajorSubsystemVersion 6",
            "(Windows CUI) DllCharacteristics 00008100",
            "SizeOfStackReserve 0000000000100000 SizeOfStackCommit 0000000000001000",
        ):
            self.assertIn(field, text)
        self.assertEqual(imported_dlls(program), {"kernel32.dll"})
        self.assertEqual(
            " ".join(re.findall(r" 0 (\w+)", text.partition("Member-Name")[2])),
            "GetStdHandle WriteFile ExitProcess VirtualAlloc GetCommandLineA CreateFileA ReadFile "
            "GetFileSize CloseHandle MoveFileA WinExec CreateProcessA WaitForSingleObject "
            "GetExitCodeProcess",
        )
