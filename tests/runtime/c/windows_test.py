"""The joined runtime in real Windows programs, built by each of the three C compilers."""

import contextlib
import os
import pty
import random
import re
import shutil
import struct
import subprocess
import termios
import unittest
from decimal import ROUND_HALF_UP, Context, Decimal
from pathlib import Path

from harness import C_COMPILERS, HOME, ROOT, WINE, build, run, wait_for, windows_path, wine, write
from harness.expect import differences

HERE = Path(__file__).parent

DIAGNOSTIC = """\
运行错误: 第2行: KeyError: 字典键不存在 [E1004]
  2 │     return d[0]
    │ ^
  为什么： 字典里没有这个键；读取前应先确认键存在。
  修复： 先用 if key in dict 判断，或改用 dict.get(key, 默认值)。
  文档： docs/errors.md#E1004
调用栈（自顶向下）:
 -> lookup（第2行）
    method
    outer（第3行）
"""


def expected_float_text(x):
    """Python's repr, except that an exact tie between two shortest texts is rounded up."""
    text = repr(x)
    digits = Decimal(text).normalize().as_tuple().digits
    rounded = Context(len(digits), ROUND_HALF_UP).plus(Decimal(x))
    if rounded == Decimal(text) or float(rounded) != x:
        return text
    return re.sub(r"\d(?=e|$)", str(rounded.as_tuple().digits[-1]), text, count=1)


class Scenarios:
    """The tests of one compiler; see scenarios.c."""

    @classmethod
    def setUpClass(cls):
        cls.program = build(HERE / "scenarios.c", cls.compiler)

    def play(self, *arguments, **options):
        return wine(self.program, *arguments, **options)

    def assert_fails(self, arguments, error):
        result = self.play(*arguments)
        self.assertEqual(result.code, 1, arguments)
        self.assertIn(error, result.err, arguments)
        return result.err

    def test_the_diagnostic_shows_the_true_stack_after_deep_and_abandoned_calls(self):
        result = self.play("diagnostic")
        self.assertEqual((result.code, result.out, result.err), (1, "Mine: 自定义\n", DIAGNOSTIC))

    def test_an_error_that_no_clause_takes_keeps_its_origin(self):
        error = self.assert_fails(["passed_on", "shallow"], "第1行: Mine: 自定义 [E1099]")
        self.assertTrue(error.endswith("（自顶向下）:\n -> deep（第1行）\n"), error)
        error = self.assert_fails(["passed_on", "deep"], "Mine")
        self.assertEqual(re.findall(r"deep（第(\d+)行）", error), [str(n) for n in range(173, 301)])

    def test_a_failed_assertion_prints_one_line(self):
        self.assertEqual(self.assert_fails(["failed_assert"], ""), "OrvikAssertionError: 断言失败\n")

    def test_runaway_nesting_is_a_recursion_error(self):
        self.play("deep_calls").check()
        for kind in "calls", "closure", "thread", "constructor":
            self.assert_fails([f"endless_{kind}"], "RecursionError: 递归层数过深 [E1011]")
        self.play("tries", "64").check()
        error = self.assert_fails(["tries", "65"], "RecursionError: try 嵌套超过 64 层")
        self.assertTrue(error.endswith(":\n  <main>\n"), error)

    def test_an_error_or_a_threads_exit_waits_for_no_other_thread(self):
        for where in "main", "joined", "while main exits":
            self.assert_fails(["ending", where, "0"], "ValueError: 结束")
        for where in "joined", "while main exits":
            result = self.play("ending", where, "7")
            self.assertEqual((result.code, result.err), (7, ""))

    def test_threads_finish_before_the_c_library_begins_to_exit(self):
        self.assertEqual(self.play("unjoined").check().out, "thread exit")

    def test_leaks_are_reported_on_request(self):
        result = self.play("leaks", env={"ORVIK_LEAK_CHECK": "1"})
        self.assertEqual(result.code, 3)
        self.assertEqual(result.err, "[leaks] 分配 4 次 / 释放 2 次 / 未释放 2 块\n")
        self.assertEqual(self.play("leaks", env={"ORVIK_LEAK_CHECK": ""}).err, "")

    def test_arguments_and_commands_keep_every_character(self):
        os.mkdir("程序 😀")
        copy = shutil.copy(self.program, "程序 😀/副本.exe")
        self.assertEqual(
            wine(f"./{copy}", "echo", '中 "文"😀', "", "*").out,
            f"""[['echo', '中 "文"😀', '', '*'], {windows_path("程序 😀")!r}]\n""",
        )
        self.assertEqual(self.play("run", f'"{windows_path(copy)}" leaks').out, "[3]\n")
        self.assertEqual(self.play("run", "missing.exe").out, "[-1]\n")

    def test_lines_are_read_without_their_ends(self):
        result = self.play("read_lines", input="x" * 5000 + "\n一二\r\nlast")
        self.assertEqual(result.out, "? [4095]\n? [905]\n? [2]\n['last\\n']\n['\\n']\n")

    def on_console(self, *arguments, typed=""):
        """What a console shows of the program, without its control sequences. What is typed
        waits until Wine's console takes the terminal's keys one by one, as a person's would be."""
        terminal, console = pty.openpty()
        command = [WINE, self.program, *arguments]
        with subprocess.Popen(command, stdin=console, stdout=console, stderr=console):
            os.close(console)
            if typed:
                wait_for(lambda: not termios.tcgetattr(terminal)[3] & termios.ICANON)
                os.write(terminal, typed.encode())
            shown = b""
            with contextlib.suppress(OSError):
                while piece := os.read(terminal, 4096):
                    shown += piece
        os.close(terminal)
        return re.sub(r"\x1b\[[0-9?;]*[A-Za-z]", "", shown.decode(errors="replace"))

    def test_a_console_shows_legible_text(self):
        text = re.sub(r"\s", "", self.on_console("diagnostic"))
        self.assertIn("Mine:自定义", text)
        self.assertIn("字典键不存在", text)

    # Wine's console shows a character beyond 16 bits as two that it cannot, but counting bytes
    # tells what arrived.
    def test_text_typed_at_a_console_arrives_as_utf8(self):
        text = self.on_console("typed_lines", typed="一二 x\ré😀\rlast\r\r")
        for line in "[4, 8, '一二 x']", "[2, 6, 'é", "['last\\n']", "['\\n']":
            self.assertIn(line, text)

    def test_a_file_operation_that_fails_says_so_and_destroys_nothing(self):
        write("kept.txt", "kept")
        full = windows_path("/dev/full")
        for *arguments, message in [
            ("fileread", "missing.txt", "无法打开文件"),
            ("fileread", ".", "无法打开文件"),
            ("filewrite", "missing/new.txt", "text", "无法写入文件"),
            ("filewrite", full, "text", "无法写入文件"),
            ("filewritebytes", full, "[1]", "无法写入文件"),
            ("filewritebytes", "kept.txt", "[1,256]", "字节值必须在 0..255"),
            ("filewritebytes", "kept.txt", "1", "第二个参数必须是整数数组"),
            ("filemv", "missing.txt", "kept.txt", "移动/重命名失败"),
            ("filemv", "kept.txt", "x" * 5000, "路径无效"),
            ("filemkdir", "missing/folder", "创建目录失败"),
            ("filemkdir", "kept.txt", "创建目录失败"),
        ]:
            self.assert_fails(arguments, f"{arguments[0]}: {message}")
        self.assertEqual(Path("kept.txt").read_text(), "kept")

    def test_floats_print_as_in_python(self):
        generator = random.Random(1)
        floats = [struct.unpack("d", generator.randbytes(8))[0] for _ in range(5000)]
        floats = [x for x in floats if x == x]
        floats += [round(generator.random(), n % 18) * 10.0 ** (n % 24 - 6) for n in range(1000)]
        floats += [5e-324, 2.5e-320, 1.7976931348623157e308, 1e23, 1e15, 1e-4, 2.0**50 + 0.25]
        bits = "".join(f"{struct.unpack('q', struct.pack('d', x))[0]}\n" for x in floats)
        texts = self.play("float_texts", input=bits).out.split()
        self.assertEqual(len(texts), len(floats))
        self.assertEqual([(t, x) for t, x in zip(texts, floats) if t != expected_float_text(x)], [])

    def test_native_calls(self):
        own, other = (32, 64) if self.compiler == "tcc32" else (64, 32)
        os.mkdir("库😀")
        for name, bits in ("own", own), ("other", other):
            source = HERE / "native_library.c"
            run(*C_COMPILERS[f"tcc{bits}"], "-shared", source, "-o", f"库😀/{name}.dll").check()
        source = HERE / "native_calls.c"
        result = wine(build(source, self.compiler))
        self.assertEqual(list(differences(source.read_text(), result)), [])
        self.assertIn(f"当前产物为 {own} 位，目标库为 {other} 位", result.err)


class Tcc64Test(Scenarios, unittest.TestCase):
    compiler = "tcc64"


class Tcc32Test(Scenarios, unittest.TestCase):
    compiler = "tcc32"


class GccTest(Scenarios, unittest.TestCase):
    compiler = "gcc"


class DocumentTest(unittest.TestCase):
    def test_every_code_of_a_diagnostic_has_its_anchor(self):
        codes = set(re.findall(r'"(E\d{4})"', (HOME / "orvik/c_runtime.c").read_text()))
        anchors = set(re.findall(r'<a id="(E\d{4})">', (ROOT / "docs/errors.md").read_text()))
        self.assertIn("E1099", codes)
        self.assertEqual(anchors, codes)
