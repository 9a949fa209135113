"""orvik-fast.exe, with a stand-in for Python and for what the tool builds."""

import os
import shutil
import struct
import unittest
from pathlib import Path

from harness import HOME, Result, windows_path, write
from launching import HELPERS, STAND_IN, launch, place, search_path, starts

TOOL = Path("工具 folder")
SCRIPT = Path("脚本 folder/主程序.orvik")
CACHE = Path("缓存 home/fast-cache")
PYTHON = Path("解释器 folder/python.exe")

DLL = HELPERS / "cached.dll"
DLL_WITHOUT_ENTRY = HELPERS / "ws2_32.dll"
BROKEN = Path("broken.bin")
EXIT_CODES = {"python": 40, "program": 50, "entry": 60}

# A command line, and the words that the launcher's own rules make of it.
AWKWARD_LINE = '"a b" ""\t say"hi" C:\\dir\\ "c d\\" x\\"y "一"二😀 & "to  end'
AWKWARD_WORDS = ["a b", "", 'say"hi"', "C:\\dir\\", "c d\\", 'x\\"y', "一", "二😀", "&", "to  end"]

ASK_FOR_PYTHON = "找不到 Python：请设置 ORVIK_PYTHON 或把 python 加进 PATH\n"


def stat_record(path):
    if not path.exists():
        return b"missing"
    seconds_from_1601_to_1970 = 11644473600
    ticks = path.stat().st_mtime_ns // 100 + seconds_from_1601_to_1970 * 10**7
    return struct.pack("<QQ", ticks, path.stat().st_size % 2**32)


# The key of fast_cache_key (launchers/orvik-fast/cache.cpp), which docs/launchers.md describes.
def cache_key():
    tool_files = ["cfast.py", "ctrans.py", "c_runtime.c", "cli.py"]
    data = SCRIPT.read_bytes() if SCRIPT.exists() else b""
    data += b"".join(map(stat_record, [SCRIPT, *(TOOL / "orvik" / name for name in tool_files)]))
    key = 0x14650FB0739D0383
    for byte in data + "4.0.0p8".encode("utf-16-le"):
        key = (key ^ byte) * 0x100000001B3 % 2**64
    return f"{key:016x}"


def cached(suffix):
    return CACHE / (cache_key() + suffix)


def cached_suffixes(folder=CACHE):
    return {path.name.removeprefix(cache_key()) for path in folder.iterdir()}


def tool_prefix(python=PYTHON, version=""):
    return f'"{windows_path(python)}"{version} -S -I -X utf8 "{windows_path(TOOL / "Orvik.py")}"'


def fast(line, **variables):
    usual = {"ORVIK_HOME": windows_path(CACHE.parent), "ORVIK_PYTHON": windows_path(PYTHON)}
    return launch(TOOL / "orvik-fast.exe", line, **usual | variables)


def run_script(arguments="", **variables):
    return fast(f'"{SCRIPT}" {arguments}', **variables)


def roles():
    return [start.role for start in starts()]


class Installed(unittest.TestCase):
    def setUp(self):
        place(HOME / "orvik-fast.exe", TOOL / "orvik-fast.exe")
        place(STAND_IN, PYTHON)
        write(SCRIPT, 'print("你好")\n')
        write(BROKEN, "no program")


class KeyTest(Installed):
    def test_covers_the_script_and_the_tool(self):
        def write_huge_tool_file():
            os.truncate(write(TOOL / "orvik/cli.py", ""), 2**32 + 5)

        changes = [
            lambda: write(SCRIPT, bytes(range(256)) * 600),
            lambda: os.utime(SCRIPT, ns=(0, 1_700_000_000_123_456_700)),
            lambda: write(TOOL / "orvik/cfast.py", "1"),
            lambda: write(TOOL / "orvik/ctrans.py", "22"),
            lambda: write(TOOL / "orvik/c_runtime.c", "333"),
            write_huge_tool_file,
            SCRIPT.unlink,
        ]
        for number, change in enumerate(changes, 1):
            change()
            place(DLL, cached(".dll"))
            self.assertEqual(len(list(CACHE.iterdir())), number)
            self.assertEqual(run_script(ORVIK_PYTHON=None), Result(60, "entry out\n", ""), number)


class FallThroughTest(Installed):
    def check(self, expected_roles, new_files=(), *, cache={}, builds={}, build_exit=0):
        """Runs the script on a cache with the given files, with builds that leave `builds`."""
        shutil.rmtree(CACHE.parent, ignore_errors=True)
        for suffix, source in cache.items():
            place(source, cached(suffix))
        leaves = {f"STAND_IN_{kind}": windows_path(source) for kind, source in builds.items()}
        result = run_script(STAND_IN_BUILD_EXIT=build_exit, **leaves)

        last = expected_roles[-1]
        self.assertEqual(roles(), expected_roles)
        self.assertEqual(result.code, EXIT_CODES[last])
        self.assertEqual(result.out, "".join(f"{role} out\n" for role in expected_roles))
        self.assertEqual(result.err, "" if last == "entry" else f"{last} err\n")
        self.assertEqual({start.folder for start in starts()}, {windows_path(SCRIPT.parent)})
        self.assertEqual(cached_suffixes(), {*cache, *new_files})

    def test_a_hit_starts_no_python(self):
        self.check(["entry"], cache={".dll": DLL, ".exe": STAND_IN, ".nodll": BROKEN})
        self.check(["program"], cache={".exe": STAND_IN})
        self.check(["program"], cache={".dll": BROKEN, ".exe": STAND_IN})

    def test_a_miss_runs_the_first_build_that_works(self):
        builds = {"dll": DLL, "fast": STAND_IN, "full": STAND_IN}
        self.check(["build dll", "entry"], [".dll"], builds=builds)
        del builds["dll"]
        self.check(["build dll", "build fast", "program"], [".nodll", ".exe"], builds=builds)
        del builds["fast"]
        steps = ["build dll", "build fast", "build full"]
        self.check([*steps, "program"], [".nodll", "F.exe"], builds=builds)
        self.check([*steps, "python"], [".nodll", ".nofull"])
        self.assertEqual(cached(".nodll").read_bytes() + cached(".nofull").read_bytes(), b"")

    def test_a_build_that_fails_or_leaves_rubbish_is_passed_over(self):
        steps = ["build dll", "build fast", "build full", "python"]
        files = [".dll", ".nodll", ".exe", ".nofull"]
        self.check(steps, files, builds={"dll": DLL, "fast": STAND_IN}, build_exit=1)
        rubbish = {"dll": DLL_WITHOUT_ENTRY, "fast": BROKEN, "full": BROKEN}
        self.check(steps, [*files, "F.exe"], builds=rubbish)

    def test_a_dll_without_the_entry_is_let_go_and_built_again(self):
        self.check(["build dll", "entry"], cache={".dll": DLL_WITHOUT_ENTRY}, builds={"dll": DLL})

    def test_only_the_fast_build_is_tried_again(self):
        self.check(["build fast", "python"], cache={".nodll": BROKEN, ".nofull": BROKEN})
        self.check(["build fast", "program"], cache={".nodll": BROKEN, "F.exe": STAND_IN})
        self.check(["program"], cache={".nodll": BROKEN, ".exe": BROKEN, "F.exe": STAND_IN})
        self.assertEqual(starts()[0].words, [windows_path(cached("F.exe"))])

    def test_what_the_tool_is_asked(self):
        result = fast(f'run "{SCRIPT}" a', ORVIK_FAST_DEBUG="")
        script, stem = windows_path(SCRIPT), windows_path(cached(""))
        self.assertEqual(
            [start.line.removeprefix(tool_prefix()) for start in starts()],
            [
                f' build --dll "{script}" -o "{stem}.dll" --quiet --no-cache',
                f' build "{script}" -o "{stem}.exe" --quiet --no-cache',
                f' build --no-fast "{script}" -o "{stem}F.exe" --quiet --no-cache',
                f' run "{script}" "a"',
            ],
        )
        self.assertEqual(result.err, "python err\n[orvik-fast] 调试：未命中缓存路径结束\n")


class CommandLineTest(Installed):
    def test_anything_but_a_script_goes_to_the_tool(self):
        for line in ["", "run", "-a.orvik", "build a.orvik", "run run a.orvik", "a.orviks"]:
            with self.subTest(line):
                self.assertEqual(fast(line), Result(40, "python out\n", "python err\n"))
                [start] = starts()
                quoted = "".join(f' "{word}"' for word in line.split())
                self.assertEqual(start.line, tool_prefix() + quoted)
                self.assertEqual(start.folder, windows_path(TOOL))

    def test_awkward_arguments_arrive_whole(self):
        fast(AWKWARD_LINE)
        self.assertEqual(starts()[-1].words[6:], AWKWARD_WORDS)
        run_script(AWKWARD_LINE)
        self.assertEqual(starts()[-1].words[6:], ["run", windows_path(SCRIPT), *AWKWARD_WORDS])
        program = place(STAND_IN, cached(".exe"))
        fast(f'RUN "{SCRIPT.with_suffix(".ORVIK")}" {AWKWARD_LINE}')
        self.assertEqual(starts()[-1].words, [program, *AWKWARD_WORDS])

    def test_arguments_that_do_not_fit_start_nothing(self):
        place(STAND_IN, cached(".exe"))
        refused = Result(1, "", "[orvik-fast] 参数太多或太长，无法完整传递\n")
        doubles_when_quoted = "\\" * 20000
        self.assertEqual(fast(doubles_when_quoted), refused)
        self.assertEqual(run_script(doubles_when_quoted), refused)
        self.assertEqual(run_script("a " * 254), refused)
        run_script("a " * 252 + "b" * 30000)
        self.assertEqual(starts()[-1].words[1:], ["a"] * 252 + ["b" * 30000])


class SurroundingsTest(Installed):
    def test_the_search_for_python(self):
        place(STAND_IN, "first/py.exe")
        place(STAND_IN, "second/python.exe")
        place(STAND_IN, "second/python3.exe")
        write("first/python3", "#!/bin/sh")
        for decoy in ["python.exe", "python3.exe", "py.exe", TOOL / "python.exe"]:
            place(STAND_IN, decoy)
        both = ";;" + search_path("first", "second")
        for chosen, path, prefix in [
            (str(PYTHON), both, tool_prefix()),
            ("python3", both, tool_prefix("second/python3.exe")),
            ("py.exe", both, tool_prefix("first/py.exe")),
            ("", both, tool_prefix("second/python.exe")),
            (None, search_path("first"), tool_prefix("first/py.exe", " -3")),
        ]:
            with self.subTest(chosen):
                fast("", ORVIK_PYTHON=chosen, PATH=path)
                self.assertEqual([start.line for start in starts()], [prefix])
        result = fast("", ORVIK_PYTHON=None, PATH=";")
        self.assertEqual(result, Result(1, "", f"[orvik-fast] {ASK_FOR_PYTHON}"))

    def test_the_launchers_own_failures(self):
        for result, message in [
            (run_script(ORVIK_PYTHON=None), f"未命中缓存且{ASK_FOR_PYTHON}"),
            (fast("", ORVIK_PYTHON=".\\missing.exe"), "启动失败（错误码 2）\n"),
            (run_script(ORVIK_HOME=None), "找不到缓存目录：请设置 ORVIK_HOME 或 USERPROFILE\n"),
            (fast("a\\" * 2100 + "a.orvik"), "脚本路径解析失败\n"),
        ]:
            self.assertEqual(result, Result(1, "", f"[orvik-fast] {message}"))

    def test_the_callers_folder(self):
        place(DLL, cached(".dll"))
        caller = windows_path(SCRIPT.parent)
        for line in [SCRIPT.name, f'"{windows_path(SCRIPT)}"', f'"{windows_path(SCRIPT)[2:]}"']:
            self.assertEqual(fast(line, ORVIK_CALLER_CWD=caller).code, 60, line)
        fast("--help", ORVIK_CALLER_CWD=caller)
        self.assertEqual(starts()[0].folder, caller)

    def test_the_cache_is_in_the_profile_unless_it_is_moved(self):
        Path("profile").mkdir()
        for home, folder in [(None, "profile/.orvik"), ("relative", "relative")]:
            settings = {"USERPROFILE": windows_path("profile"), "STAND_IN_dll": windows_path(DLL)}
            self.assertEqual(run_script(ORVIK_HOME=home, **settings).code, 60)
            self.assertEqual(cached_suffixes(Path(folder, "fast-cache")), {".dll"})
