"""The typed call of ffi_call, and the allow list that orvikc bakes into a program."""

import json
import os
import unittest
from pathlib import Path

from harness import C_COMPILERS, ORVIKC, build, run, wine, write

LIBRARY = r"""
#include <stdint.h>
#include <stdio.h>
#define EXPORT __declspec(dllexport)
static char text[99];
EXPORT const char* describe(int32_t a, double b, uint32_t c, int64_t d, const char* e, double f) {
  sprintf(text, "%d %.1f %u %I64d %s %.1f", a, b, c, d, e, f);
  return text;
}
EXPORT double dot(int64_t* a, double* b) { return a[0] * b[0] + a[1] * b[1]; }
EXPORT int64_t minus_one(void) { return -1; }
EXPORT void store(int64_t* at, int64_t value) { *at = value; }
EXPORT void* same(void* pointer) { return pointer; }
"""

CALLS = """
var lib = ffi_open("native.dll")
print(ffi_call(lib, "describe", [-1, 2.5, 4000000000, 5000000000, "好", 6.0],
               ["i32", "f64", "u32", "i64", "str", "f64"], "str"))
print(ffi_call(lib, "dot", [[1, 2], [0.5, 4.0]], ["i64[]", "f64[]"], "f64"))
print(ffi_call(lib, "minus_one", [], []), ffi_call(lib, "minus_one", [], [], "u32"))

var cell = ffi_alloc(8)
print(ffi_call(lib, "store", [cell, ffi_call(lib, "minus_one", [], [], "i32") + 66],
               ["ptr", "i64"], "void"))
print(ffi_read_i64(ffi_call(lib, "same", [cell], ["ptr"], "ptr")), ffi_read_str(cell))
print(len(ffi_call(lib, "same", [0], ["ptr"], "str")))

try ffi_call(lib, "same", ["text"], ["ptr"])
catch FFIError e: print("wrong kind")
var types = []
try ffi_call(lib, "minus_one", [], types)
catch FFIError e: print("untyped")
"""

PRINTED = """\
-1 2.5 4000000000 5000000000 好 6.0
8.5
-1 4294967295
None
65 A
0
wrong kind
untyped
"""


def allow(folder, *names):
    write(f"{folder}/.orvik/ffi_allow.json", json.dumps({"allow": names}))


class TypedCallTest(unittest.TestCase):
    def test_every_type_through_every_c_compiler(self):
        allow(".", "native.dll")
        write("native.c", LIBRARY)
        for builder, compiler in C_COMPILERS.items():
            with self.subTest(builder):
                run(*compiler, "-shared", "native.c", "-o", "native.dll").check()
                self.assertEqual(wine(build(write("a.orvik", CALLS), builder)).check().out, PRINTED)


class AllowListTest(unittest.TestCase):
    # None of the libraries exists, so one that is allowed fails to load instead.
    PROBE = """
for name in ["near.dll", "far.dll", "one.dll", "two.dll", "库\\"?\\n.dll"]
    try ffi_open(name)
    catch FFIAccessError e: print("refused")
    catch FFIError e: print("allowed")
"""

    def verdicts(self, **env):
        write("top/middle/src/a.orvik", self.PROBE)
        wine(ORVIKC, "a.orvik", cwd="top/middle/src", env=env).check()
        # Only the environment of the build counts.
        return wine("top/middle/src/out2.exe", env={"ORVIK_FFI_ALLOW": "far.dll"}).out.split()

    def test_is_empty_unless_given(self):
        self.assertEqual(self.verdicts(), ["refused"] * 5)

    def test_is_the_nearest_file_and_the_variable(self):
        allow("top", "far.dll")
        allow("top/middle", "near.dll", '库"?\n.dll')
        self.assertEqual(
            self.verdicts(ORVIK_FFI_ALLOW="one.dll;;two.dll"),
            ["allowed", "refused", "allowed", "allowed", "allowed"],
        )

    def test_a_malformed_file_fails_the_build(self):
        write("src/a.orvik", self.PROBE)
        for text in ['{"allow": ["a.dll"', "[]", '{"allow": "a.dll"}', '{"allow": [1]}']:
            write(".orvik/ffi_allow.json", text)
            result = wine(ORVIKC, "src/a.orvik")
            self.assertEqual(result.code, 1)
            self.assertIn(f"{Path.cwd().name}\\.orvik\\ffi_allow.json", result.out)
            self.assertFalse(os.path.exists("out2.c"))

    def test_is_left_out_of_a_program_without_native_calls(self):
        write(".orvik/ffi_allow.json", "malformed")
        write("a.orvik", "def ffi_open(name) print(name)\nffi_open(1)")
        wine(ORVIKC, "a.orvik", env={"ORVIK_FFI_ALLOW": "unwanted.dll"}).check()
        self.assertNotIn("unwanted.dll", Path("out2.c").read_text())
