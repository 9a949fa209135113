"""The programs that carry the second runtime."""

import re
import shutil
import subprocess
import unittest
from pathlib import Path

from harness import PROGRAMS, TARNC, WINE, build, pe, windows_path, wine, write
from harness.expect import differences

ROOT_FOLDER = Path("根 folder")
FRONT = ROOT_FOLDER / "selfhost/tarn_front"
RECOVER = ROOT_FOLDER / "selfhost/tarn_recover"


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


class DriversTest(unittest.TestCase):
    def setUp(self):
        outputs = shutil.ignore_patterns("*.exe")
        shutil.copytree(PROGRAMS / "selfhost", ROOT_FOLDER / "selfhost", ignore=outputs)

    def drive(self, name):
        return wine(PROGRAMS / f"{name}.exe", env={"ORVIK_TEST_ROOT": windows_path(ROOT_FOLDER)})

    def assert_prints_42(self, image):
        self.assertEqual(wine(image.absolute()).check().out, "42\n")

    def test_each_case_is_built_as_tarnc_builds_it_alone(self):
        self.assertEqual(self.drive("tarn_front_e2e").check().out, "")
        for case in "e1", "e2", "e3", "e4":
            source, image = FRONT / f"e2e_cases/{case}.orvik", FRONT / f"e2e_out/{case}.exe"
            self.assertEqual(list(differences(source.read_text(), wine(image.absolute()))), [])
            self.assertEqual(image.read_bytes(), build(source, "tarnc").read_bytes(), case)

    def test_the_printed_ir_rebuilds_the_parsed_image(self):
        output = self.drive("tarn_front_pe_test").check().out
        ir = re.search(r"NIR2START\n(FN~.*\nEN\n)\nNIR2END", output, re.DOTALL)[1]
        first, parsed, third = (FRONT / f"d_pe{number}.exe" for number in (1, 2, 3))
        self.assertEqual(
            output,
            f"hard pe len {first.stat().st_size}\nhard3 pe len {third.stat().st_size}\n"
            f"nir2 len {len(ir.encode())}\nNIR2START\n{ir}\nNIR2END\n"
            f"parse pe len {parsed.stat().st_size}\n",
        )
        self.assert_prints_42(first)
        self.assert_prints_42(third)
        self.assertEqual(wine(parsed.absolute()).check().out, "42\n答案\n")

        write(RECOVER / "min42.nir", ir)
        self.drive("tarn_recover_min42").check()
        self.assertEqual((RECOVER / "min42_got.exe").read_bytes(), parsed.read_bytes())

    def test_the_root_is_the_programs_folder_unless_it_is_set(self):
        program = Path(shutil.copy(PROGRAMS / "tarn_recover_min42.exe", ROOT_FOLDER))
        self.assertEqual(wine(program.absolute()).check().out, "")
        self.assert_prints_42(RECOVER / "min42_got.exe")

    def test_the_back_end_starts_without_the_front_end(self):
        self.assertEqual(self.drive("tarn_recover_lib").check().out, "")
        program = (PROGRAMS / "tarn_recover_lib.exe").read_bytes()
        self.assertTrue(b"undefined function" in program and b"expected keyword" not in program)

    def test_a_failure_stops_the_driver_at_once(self):
        source = write(FRONT / "e2e_cases/e2.orvik", "print(1\n)) x")
        result, alone = self.drive("tarn_front_e2e"), wine(TARNC, windows_path(source))
        self.assertEqual((result.code, result.out), (2, alone.out))
        self.assertEqual([path.name for path in (FRONT / "e2e_out").iterdir()], ["e1.exe"])

        source.unlink()
        result = self.drive("tarn_front_e2e")
        self.assertEqual((result.code, result.err), (1, f"无法读取文件：Z:{source}\n"))

        shutil.rmtree(FRONT / "e2e_out")
        result = self.drive("tarn_front_e2e")
        self.assertEqual(result.code, 1)
        self.assertRegex(result.err, "^无法写入文件：.*/e2e_out/e1.exe\n$")


class TarncRt2Test(unittest.TestCase):
    SOURCES = {
        "主 程序.orvik": 'import "lib.orvik"\nprint(twice(21))\n',
        "lib.orvik": "def twice(n)\n    return n * 2\n",
        # Larger than a segment, both as a string and as an image.
        "long.orvik": "".join(f"def f{n}(x)\n    return x + {n}\n" for n in range(40_000)),
        "zero.orvik": "print(1)\n\0print(2)\n",
        "syntax.orvik": "var = 1\n",
        "undefined.orvik": "missing()\n",
        "cycle.orvik": 'import "cycle.orvik"\n',
    }

    def outcome(self, compiler, arguments):
        result = wine(compiler, *arguments)
        images = {path.name: path.read_bytes() for path in Path().glob("*.exe")}
        for name in images:
            Path(name).unlink()
        return result, images

    def test_gives_the_images_texts_and_exit_codes_of_tarnc(self):
        for name, text in self.SOURCES.items():
            write(name, text)
        for code, *arguments in [
            (0,),
            (0, "主 程序.orvik"),
            (0, "long.orvik", "out.exe"),
            (0, "zero.orvik"),
            (0, "--bench", "3", "主 程序.orvik", "out.exe"),
            (0, "--bench", "0", "lib.orvik", "empty.exe"),
            (2, "syntax.orvik"),
            (3, "undefined.orvik"),
            (5, "missing.orvik"),
            (5, "."),
            (6, "cycle.orvik"),
            (8, "lib.orvik", "missing/out.exe"),
        ]:
            with self.subTest(arguments):
                result, images = self.outcome(PROGRAMS / "tarnc_rt2.exe", arguments)
                expected_result, expected_images = self.outcome(TARNC, arguments)
                self.assertEqual(result, expected_result)
                self.assertEqual(result.code, code)
                self.assertTrue(images == expected_images, "the images differ")
