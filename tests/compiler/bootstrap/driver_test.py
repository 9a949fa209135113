"""orvikc.exe as a user meets it: its arguments, its files, its messages and its exit codes."""

import os
import shutil
import unittest
from pathlib import Path

from harness import HOME, ORVIKC, build, wine, write

USAGE = "用法：orvikc [run|build] <脚本> [-o 输出]  或  orvikc version\n"


def copy_home(folder):
    """A home of the test's own. Returns its orvikc.exe."""
    shutil.copytree(HOME / "bootstrap", f"{folder}/bootstrap")
    os.mkdir(f"{folder}/orvik")
    shutil.copy(HOME / "orvik/c_runtime.c", f"{folder}/orvik")
    return Path(shutil.copy(ORVIKC, f"{folder}/orvik")).absolute()


class CommandLineTest(unittest.TestCase):
    def test_version_and_misuse(self):
        version = wine(ORVIKC, "version", "x").check()
        self.assertRegex(version.out, r"^orvikc \(Orvik 自举编译器\) v\d+\.\d+\.\d+ · 子集模式\n$")
        misuse = wine(ORVIKC, "a.orvik", "多余")
        self.assertEqual((misuse.code, misuse.out), (2, "orvikc: 未知参数  多余\n" + USAGE))

    def test_without_arguments_reads_the_argument_file(self):
        missing = wine(ORVIKC)
        self.assertEqual(missing.code, 1)
        self.assertIn("fileread: 无法打开文件", missing.err)

        write("我的 脚本.orvik", "\ufeffprint(1)")
        write("orvikc_args.txt", '\ufeffrun\r\n"我的 脚本.orvik"\r\n')
        self.assertEqual(wine(ORVIKC).check().out, "我的 脚本.orvik : 已生成  out2.exe\n1\n")


class BuildTest(unittest.TestCase):
    def test_leaves_the_c_file_and_the_program(self):
        write("a.orvik", "important only a header")
        write("程序.exe", "an earlier build")
        wine(ORVIKC, "a.orvik", "-o", "程序.exe").check()
        self.assertEqual(sorted(os.listdir()), ["a.orvik", "out2.c", "程序.exe"])
        self.assertEqual(
            Path("out2.c").read_bytes(),
            b"/* by orvikc.orvik (self-hosted) */\n"
            + (HOME / "orvik/c_runtime.c").read_bytes()
            + b"int main(int argc, char **argv) {\n    rt_args_init(argc, argv);\n"
            + b"    return 0;\n}\n",
        )
        wine("./程序.exe").check()

    def test_runs_exactly_the_file_it_built(self):
        write("a.orvik", 'print("built") exit(7)')
        # A command interpreter would change the first, and a search would find others.
        for name in ["%OS%&x.exe", "orvikc.exe", "cmd", "out2_tcc.exe"]:
            result = wine(ORVIKC, "run", "a.orvik", "-o", name)
            self.assertEqual((result.code, result.out), (7, f"a.orvik : 已生成  {name}\nbuilt\n"))

    def test_long_expressions_get_through_the_c_compiler(self):
        write("a.orvik", f"var a = {list(range(5000))}\nprint(a[4999], 1{' + 1' * 4999})")
        self.assertEqual(wine(build("a.orvik", "tcc64")).check().out, "4999 5000\n")

    def test_a_compile_error_touches_no_file(self):
        write("a.orvik", "print(1)\n" + "a.b(new C(" * 1000)
        write("out2.c", "earlier")
        result = wine(ORVIKC, "a.orvik")
        self.assertEqual(result.code, 1)
        self.assertEqual(
            result.out,
            "a.orvik : 第 2 行: 嵌套过深，最多 200 层\na.orvik : 第 2 行: 编译失败，不生成产物\n",
        )
        self.assertEqual(Path("out2.c").read_text(), "earlier")

    def test_refuses_a_zero_byte_in_a_script_or_a_module(self):
        for script, module in [("print(1)\n\0print(2)", None), ("import m\nprint(1)", "\0")]:
            write("a.orvik", script)
            if module:
                write("m.orvik", module)
            result = wine(ORVIKC, "a.orvik")
            self.assertEqual(result.code, 1, script)
            self.assertRegex(result.out, r"^a.orvik : 第 \d+ 行: 源码含有零字节\n", script)
            self.assertNotIn("已生成", result.out)

    def test_reports_the_c_compiler_failing(self):
        write("a.orvik", "print(undeclared)\n")
        result = wine(ORVIKC, "run", "a.orvik")
        self.assertEqual((result.code, result.out), (1, "a.orvik : 第 2 行: C 编译器失败 rc= 1\n"))
        self.assertIn("g_undeclared", result.err)
        self.assertEqual(sorted(os.listdir()), ["a.orvik", "out2.c"])

    def test_file_errors_are_those_of_the_runtime(self):
        def assert_fails(message, *arguments):
            result = wine(ORVIKC, *arguments)
            self.assertEqual((result.code, result.out), (1, ""))
            self.assertIn(message, result.err)

        assert_fails("fileread: 无法打开文件", "a.orvik")
        write("a.orvik", "")
        assert_fails("filemv: 移动/重命名失败", "a.orvik", "-o", "no/such/folder.exe")
        os.remove("out2.c")
        os.mkdir("out2.c")
        assert_fails("filewrite: 无法写入文件", "a.orvik")


class HomeTest(unittest.TestCase):
    def test_is_the_current_folder_for_a_compiler_outside_a_home(self):
        shutil.copy(copy_home("home"), "elsewhere.exe")
        write("a.orvik", "print(1)")
        self.assertIn("fileread: 无法打开文件", wine("./elsewhere.exe", "a.orvik").err)
        wine("../elsewhere.exe", "../a.orvik", cwd="home").check()

    def test_modules_are_sought_in_six_roots(self):
        orvikc = copy_home("我的 工具")
        write("project/src/a.orvik", "from pack.m import root\nprint(root)")
        roots = ["project/src", "work", "work/orvik", "project/orvik", "我的 工具/orvik", "我的 工具"]
        for root in roots:
            write(f"{root}/pack/m.orvik", f'var root = "{root}"')
        for root in roots:
            result = wine(orvikc, "run", "..\\project\\src\\a.orvik", cwd="work").check()
            self.assertEqual(result.out.splitlines()[-1], root)
            write(f"{root}/pack/m.orvik", "\ufeff")  # An empty module counts as none.
        result = wine(orvikc, "run", "..\\project\\src\\a.orvik", cwd="work")
        self.assertEqual(result.code, 1)
        self.assertIn("orvikc: 找不到模块  pack.m （from 导入）\n", result.out)
