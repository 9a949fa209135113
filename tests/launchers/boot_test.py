"""orvik_boot.exe, with a stand-in for pythonw.exe."""

import os
import subprocess
import time
import unittest
from pathlib import Path

from harness import HOME, WINE, windows_path, write
from launching import HELPERS, STAND_IN, launch, place, prepare, search_path, starts

ROOT = Path("安装 folder")
BOOT = ROOT / "orvik_boot.exe"
OPENER = ROOT / "launcher/orvik_open.py"
LIST = ROOT / "launcher/orvik_python.txt"
PYTHONW = Path("解释器 folder/pythonw.exe")
FIXED_FOLDER = os.environ["PYTHONW_FOLDER"].replace("/", "\\")


def boot(*arguments, program=BOOT, **variables):
    """Runs the opener. The result's output is the caption and the text of its message box."""
    line = subprocess.list2cmdline([windows_path(program), *arguments])
    usual = {"ORVIK_PYTHONW": windows_path(PYTHONW)}
    return launch(HELPERS / "close_box.exe", line, **usual | variables)


def await_start():
    while not starts():
        time.sleep(0.01)
    return starts()[0]


def open_with(*arguments, **options):
    result = boot(*arguments, **options).check()
    assert result.out == "", result.out
    return await_start()


def command(python=None):
    return f'"{python or windows_path(PYTHONW)}" -S "{windows_path(OPENER)}"'


class Installed(unittest.TestCase):
    def setUp(self):
        place(HOME / "orvik_boot.exe", BOOT)
        place(STAND_IN, PYTHONW)
        write(OPENER, "")


class StartTest(Installed):
    def test_arguments_arrive_whole_from_either_place(self):
        words = ["我的 脚本.orvik", "", 'say "hi"', "C:\\a b\\", 'x\\"y', "😀" * 2000]
        beside_opener = OPENER.with_name(BOOT.name)
        place(BOOT, beside_opener)
        for program in [BOOT, beside_opener]:
            start = open_with(*words, program=program)
            self.assertEqual(start.words[1:], ["-S", windows_path(OPENER), *words])
            self.assertEqual(start.folder, windows_path(ROOT))

    def test_does_not_wait_for_the_opener(self):
        hold = write("hold", "")
        variables = {"ORVIK_PYTHONW": windows_path(PYTHONW), "STAND_IN_HOLD": windows_path(hold)}
        # Without pipes, which under Wine stay open for as long as the opener runs.
        silent = dict.fromkeys(["stdin", "stdout", "stderr"], subprocess.DEVNULL)
        subprocess.run([WINE, *prepare(BOOT, "", variables)], check=True, **silent)
        self.assertEqual(starts(), [])
        hold.unlink()
        self.assertEqual(await_start().line, command())


class SearchTest(Installed):
    def install_at(self, path):
        """Puts the stand-in at a Windows path on any drive of the prefix, and returns its file."""
        drive, *names = path.split("\\")
        top = Path(os.environ["WINEPREFIX"], "dosdevices", drive.lower())
        if not top.exists():
            top.unlink(missing_ok=True)
            top.symlink_to(write(f"drive {drive[0]}/empty", "").parent)
            self.addCleanup(top.unlink)
        # A link, so that even a test which is killed leaves no Python in the prefix.
        file = top.joinpath(*names)
        file.parent.mkdir(parents=True, exist_ok=True)
        file.unlink(missing_ok=True)
        file.symlink_to(PYTHONW.absolute())
        self.addCleanup(file.unlink, missing_ok=True)
        return file

    def test_the_order(self):
        folders = [
            *map(windows_path, ["chosen", "列出 1", "列出 2"]),
            *(f"{FIXED_FOLDER}\\python3.{minor}" for minor in (11, 10)),
            *(f"C:\\Python3{minor}" for minor in (11, 10)),
            *(windows_path(f"local/Programs/Python3{minor}") for minor in (13, 12, 11, 10, 9)),
            *map(windows_path, ["path 1", "path 2"]),
        ]
        candidates = [f"{folder}\\pythonw.exe" for folder in folders]
        files = [self.install_at(candidate) for candidate in candidates]
        place(STAND_IN, "#comment.exe")
        write(LIST, f"#comment.exe\r\n\r\n{candidates[1]} \t\r\n{candidates[2]}")
        variables = {
            "ORVIK_PYTHONW": candidates[0],
            "LOCALAPPDATA": windows_path("local"),
            "PATH": search_path("path 1") + ";;" + search_path("path 2"),
        }
        for candidate, file in zip(candidates, files):
            self.assertEqual(open_with(**variables).line, command(candidate))
            file.unlink()

    def test_a_folder_is_passed_over_and_the_list_may_have_a_byte_order_mark(self):
        for encoding in ["utf-8-sig", "utf-16"]:
            write(LIST, f"{windows_path(PYTHONW)}\r\n".encode(encoding))
            self.assertEqual(open_with(ORVIK_PYTHONW=windows_path(ROOT)).line, command())


class MessageBoxTest(Installed):
    def check(self, result, code, text):
        self.assertEqual((result.code, result.out), (code, f"Orvik\n{text}"))

    def test_no_opener(self):
        OPENER.unlink()
        OPENER.mkdir()
        self.check(boot(), 2, "没找到 launcher\\orvik_open.py。\n请确认 Orvik 目录是完整的。")

    def test_no_interpreter(self):
        place(STAND_IN, "pythonw.exe")
        self.check(
            boot(ORVIK_PYTHONW=None, PATH=";"),
            3,
            "没找到 pythonw.exe。\n\n请在 launcher\\orvik_python.txt 里写入它的完整路径，例如：\n"
            f"{FIXED_FOLDER}\\python3.11\\pythonw.exe\n\n或设置环境变量 ORVIK_PYTHONW。",
        )

    def test_no_start(self):
        self.check(boot("a", "b" * 6100), 4, f'启动 Orvik 失败（错误码 206）。\n\n{command()} "a"')
        write(PYTHONW, "no program")
        self.check(boot("a"), 4, f'启动 Orvik 失败（错误码 193）。\n\n{command()} "a"')
