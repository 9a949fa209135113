"""Built programs whose source or surroundings a test has to make."""

import os
import random
import unittest
from pathlib import Path

from harness import Result, build, wine, write


JOINS_IN_ASSEMBLY = """def f(a, b)
    if a
        var xs = [1]
    asm
        mov rax, b
        mov rcx, a
        cmp rax, 1
        je stored
        cmp rax, 2
        je joined
        mov xs, rax
        joined:
        cmp rcx, 0
        jne store
        jmp done
        store:
        mov xs, rax
        jmp done
        stored:
        mov xs, rax
        done:
    return len(xs)
f(0, 2)
"""


def run_source(source, *arguments):
    return wine(build(write("program.orvik", source), "tarnc"), *arguments)


class RuntimeTest(unittest.TestCase):
    def test_exit_codes(self):
        os.symlink("/dev/full", "full")
        for source, code in {
            "": 0,
            "asm { mov huge, 1152921504606846976 }\nhuge.bump_alloc(0)": 7,
            'fileread("missing")': 8,
            'filewritebytes("no/such", [1])': 8,
            'filewritebytes("full", [1])': 8,
            'exit(filewrite("full", "x") + 20)': 20,
            "[1, 2, 3][3]": 9,
            "[1, 2, 3][-1]": 9,
            "[1].set(1, 0)": 9,
            '"abc"[3]': 9,
            'print({"a": 1}["b"])': 9,
            'var s = 0\ns += "x"': 9,
            "var next = 0\nif 0 { next = [1] }\nnext[0]": 9,
            "def f(c)\n    if c\n        var xs = [1]\n    return len(xs)\nf(1)\nf(0)": 9,
            'def f()\n    print(words[0])\nf()\nvar words = ["a"]': 9,
            'var i = 0\nwhile i < 2\n    if i\n        d["k"] = 1\n    var d = {}\n    i += 1': 0,
            'def f()\n    if 0\n        var s = "a"\n    print(ord(s))\nf()': 9,
            # Of the three paths that meet at `done`, only the one through `joined` and then
            # straight on leaves xs unset.
            JOINS_IN_ASSEMBLY: 9,
            "1 % 0": 10,
            "div(1, 0)": 10,
            "div(-9223372036854775808, -1)": 10,
        }.items():
            with self.subTest(source):
                self.assertEqual(run_source(source), Result(code, "", ""))

    def test_arguments(self):
        # runwait passes on a command line exactly as it is written.
        child = 'var text = ""\nfor word in args() { text += "[" + word + "]" }\n'
        build(write("the child.orvik", child + 'filewrite("words", text)'), "tarnc")
        line = r'"\"the child.tarnc.exe\"  a\t\"b c\"d \"\" e\"f\\ \"open end"'
        run_source(f"runwait({line})").check()
        self.assertEqual(Path("words").read_text(), '[a][b c][d][][e"f\\][open end]')

    def test_types_survive_thousands_of_functions_that_share_a_list(self):
        function = """
def add{0}()
    rows.append(["row", [{0}.5]])
    for row in rows
        last = row[1][0]
    return row[0]
"""
        source = "".join(map(function.format, range(4000)))
        source += "var rows = []\nvar last = 0\nprint(add0(), last, add3999(), last)"
        self.assertEqual(run_source(source).out, "row 0.5 row 3999.5\n")

    def test_a_frame_that_nearly_fills_the_stack(self):
        source = "var x = 0\n" + "x += 1\n" * 61_000 + "print(x)"
        self.assertEqual(run_source(source).out, "61000\n")


def wrap(value):
    return (value + 2**63) % 2**64 - 2**63


def remainder(a, b):
    return a % b if a >= 0 else -(-a % b)


class RandomProgram:
    """Integer code, written as pairs of an Orvik text and a Python text that means the same."""

    GLOBALS = ["g0", "g1", "t1"]
    BINARY = [
        *((f"({{}} {op} {{}})", f"wrap({{}} {op} {{}})") for op in "+-*+-*"),
        *((f"({{}} {op} {{}})", f"int({{}} {op} {{}})") for op in "< > <= >= == !=".split()),
        *((f"({{}} {op} {{}})", f"int(bool({{}} {op} {{}}))") for op in ("and", "or")),
        ("({} % ({} % 50 + 51))", "remainder({}, remainder({}, 50) + 51)"),
        ("div({}, {} % 7 - 9)", "({} // (remainder({}, 7) - 9))"),
    ]
    UNARY = [("-({})", "wrap(-({}))"), ("(not {})", "int(not {})"), ("to_num(str({}))", "{}")]

    def __init__(self, seed):
        self.random = random.Random(seed)
        self.lines = [(f"var {name} = 3", f"{name} = 3") for name in self.GLOBALS]
        self.arities = []
        for index in range(5):
            self.function(index)
        for _ in range(20):
            self.statement(self.GLOBALS, "", 3)
            self.add("", ("print({})",) * 2, self.expression(self.GLOBALS, 4))

    @staticmethod
    def fill(forms, *parts):
        return tuple(form.format(*(part[i] for part in parts)) for i, form in enumerate(forms))

    def add(self, indent, forms, *parts):
        self.lines.append(tuple(indent + text for text in self.fill(forms, *parts)))

    def expression(self, names, depth):
        choose = self.random.choice
        if depth == 0:
            number = self.random.getrandbits(choose([1, 4, 31, 32, 63]))
            return (choose([str(number), choose(names)]),) * 2
        if self.arities and self.random.random() < 0.1:
            index = self.random.randrange(len(self.arities))
            forms = (f"f{index}({', '.join(['{}'] * self.arities[index])})",) * 2
        else:
            forms = choose(self.BINARY + self.UNARY)
        parts = (self.expression(names, depth - 1) for _ in range(forms[0].count("{}")))
        return self.fill(forms, *parts)

    def statement(self, names, indent, depth):
        kind = self.random.randrange(4) if depth else 0
        value = self.expression(names, 2)
        if kind < 2:
            self.add(indent, (self.random.choice(names) + " = {}",) * 2, value)
            return
        if kind == 2:
            self.add(indent, ("if {}", "if {}:"), value)
            self.statement(names, indent + "  ", depth - 1)
            self.add(indent, ("else", "else:"))
        else:
            self.add(indent, ("for i in range(3)", "for i in range(3):"))
            self.add(indent + "  ", ("if {} % 2", "if {} % 2:"), value)
            self.add(indent + "    ", (self.random.choice(["break", "continue"]),) * 2)
        self.statement(names, indent + "  ", depth - 1)

    def function(self, index):
        names = [f"p{i}" for i in range(self.random.randint(1, 7))]
        head = f"def f{index}({', '.join(names)})"
        self.add("", (head, head + ":"))
        self.statement(names, "  ", 2)
        self.add("  ", ("return {}",) * 2, self.expression(names + self.GLOBALS, 2))
        self.arities.append(len(names))


class RandomProgramTest(unittest.TestCase):
    def test_print_what_python_prints(self):
        for seed in range(25):
            orvik, python = ("\n".join(text) for text in zip(*RandomProgram(seed).lines))
            printed = []
            exec(python, {"wrap": wrap, "remainder": remainder, "print": printed.append})
            with self.subTest(seed=seed):
                self.assertEqual(run_source(orvik).check().out.split(), list(map(str, printed)))
