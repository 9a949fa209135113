"""What keeps a program from loading a library that is there: the allow list, and its bitness."""

import shutil
import unittest

from harness import C_COMPILERS, build, run, wine, write
from harness.dll import BINDINGS

PROGRAM = 'print(ffi_call(ffi_open(args()[0]), "ov_version", [], [], "i32"))'


class RefusalsTest(unittest.TestCase):
    def setUp(self):
        write(".orvik/ffi_allow.json", '{"allow": ["orvik_native.dll", "x86.dll"]}')
        self.script = write("version.orvik", PROGRAM)
        shutil.copytree(BINDINGS, "库")

    def assert_refused(self, result, message):
        self.assertEqual((result.code, result.out), (1, ""))
        self.assertIn(message, result.err)

    def test_only_the_file_name_must_be_on_the_list(self):
        program = build(self.script, "tcc64")
        self.assertEqual(wine(program, r"库\ORVIK_NATIVE.DLL").check().out, "580\n")
        shutil.copytree("库", "orvik_native.dll")
        for path in (r"库\orvikai.dll", "orvik_native.dll/orvikai.dll"):
            self.assert_refused(wine(program, path), f"FFIAccessError: 原生库 {path} 不在")

    def test_the_bitness_must_be_the_programs_own(self):
        source = write("x86.c", "__declspec(dllexport) int ov_version(void) { return 0; }")
        run(*C_COMPILERS["tcc32"], "-shared", source, "-o", "x86.dll").check()
        for builder, path, ours, theirs in (
            ("tcc32", "库/orvik_native.dll", 32, 64),
            ("tcc64", "x86.dll", 64, 32),
        ):
            message = f"FFIArchError: 位宽不匹配：当前产物为 {ours} 位，目标库为 {theirs} 位"
            self.assert_refused(wine(build(self.script, builder), path), message)
