"""orvik_action, on small trees and on the project's own Orvik sources."""

import os
import unittest

from harness import PROGRAMS, ROOT, wine, write


def check(*arguments, cwd=None):
    """The checker's exit code and lines."""
    result = wine(PROGRAMS / "orvik_action.exe", *arguments, cwd=cwd)
    return result.code, (result.out + result.err).splitlines()


class CheckerTest(unittest.TestCase):
    def test_counts_sources_down_to_eight_levels(self):
        write("one.b.orvik", "await(x)")
        write(".hidden/.orvik", "async  def\r\ny")
        write("folder.orvik/两行.orvik", "中\n")
        write("1/2/3/4/5/6/7/8/deep.orvik", "x")
        for ignored in "1/2/3/4/5/6/7/8/9/too-deep.orvik", "x.orvik.bak", "A.ORVIK":
            write(ignored, "")
        os.mkdir("empty")
        lines = ["Orvik Action：扫描 .", "文件：4 / 行数：6", "问题：0（async/await：0）", "通过"]
        self.assertEqual(check(), (0, lines))

    def test_reports_each_problem_once(self):
        write("源码/sub/空.orvik", "")
        write("源码/sub/mark.orvik", "\N{BYTE ORDER MARK}")
        write("源码/sub/both.orvik", "async def f()\n    await g()")
        write("源码/sub/more/comment.orvik", "# 等待 await ")
        write("源码/sub/more/start.orvik", "async def")
        code, lines = check("源码\\sub\\", "ignored")
        self.assertEqual((code, lines[0]), (1, "Orvik Action：扫描 源码\\sub\\"))
        reports = [
            "空文件：源码/sub/空.orvik",
            "空文件：源码/sub/mark.orvik",
            "明确拒绝的写法：源码/sub/both.orvik",
            "明确拒绝的写法：源码/sub/more/comment.orvik",
            "明确拒绝的写法：源码/sub/more/start.orvik",
        ]
        self.assertCountEqual(lines[1:-3], reports)
        summary = ["文件：5 / 行数：6", "问题：5（async/await：3）", "失败：存在空文件或明确拒绝的写法"]
        self.assertEqual(lines[-3:], summary)

    def test_fails_without_sources(self):
        summary = ["文件：0 / 行数：0", "问题：0（async/await：0）", "失败：没有找到 .orvik 文件"]
        self.assertEqual(check("missing"), (1, ["Orvik Action：扫描 missing", *summary]))

    def test_reads_a_large_file_to_its_end(self):
        write("large.orvik", 'print("一行")\n' * 70_000 + "await x")
        code, lines = check()
        self.assertEqual(code, 1)
        self.assertEqual(lines[1:3], ["明确拒绝的写法：./large.orvik", "文件：1 / 行数：70001"])


class OwnSourcesTest(unittest.TestCase):
    def test_pass_the_check(self):
        for folder in "samples", "library":
            with self.subTest(folder):
                code, lines = check(folder, cwd=ROOT)
                self.assertEqual((code, lines[-1]), (0, "通过"), lines)
