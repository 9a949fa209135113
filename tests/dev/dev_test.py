"""./dev run, from a folder that is not the project's."""

import os
import unittest
from pathlib import Path

from harness import ROOT, run, write


class RunTest(unittest.TestCase):
    def dev_run(self, *arguments):
        """Also checks that no file is left, not even a temporary one."""
        # TMPDIR would do, were it not also where Wine looks for its server.
        mktemp = write("bin/mktemp", f'#!/bin/sh\nexec /usr/bin/mktemp -p "{os.getcwd()}" "$@"\n')
        mktemp.chmod(0o755)
        before = set(Path().rglob("*"))
        env = {"PATH": f"{mktemp.parent}:{os.environ['PATH']}"}
        result = run(ROOT / "dev", "run", *arguments, cwd="work", env=env)
        self.assertEqual(set(Path().rglob("*")), before)
        return result

    def test_runs_in_the_callers_folder_with_its_arguments(self):
        write("work/data.txt", "data")
        write("work/here.orvik", 'var text = "here"')
        write("我的 脚本/beside.orvik", 'var text = "beside"')
        script = 'print(here.text, beside.text, fileread("data.txt"), args()[1])\nexit(5)'
        write("我的 脚本/a.orvik", "import here\nimport beside\n" + script)
        result = self.dev_run("../我的 脚本/a.orvik", "one", "第 二")
        self.assertEqual((result.code, result.out, result.err), (5, "here beside data 第 二\n", ""))

    def test_shows_a_compile_error(self):
        write("work/a.orvik", "print(1 +)")
        result = self.dev_run("a.orvik")
        self.assertEqual((result.code, result.out), (1, ""))
        self.assertIn("a.orvik : 第 1 行: 表达式错误 token= )", result.err)
