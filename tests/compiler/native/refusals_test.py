"""What tarnc refuses: with one line, the exit code of the cause, and no output file."""

import os
import unittest

from harness import TARNC, Result, wine, write

POINT = "struct P { var x }\nvar p = new P()\n"

SYNTAX = {
    "var x 1": "line 1: expected '=' but got '1'",
    "\n\nprint(1\n\n": "line 3: expected ')' but got ''",
    'print(1 "a\\nb")': "line 1: expected ')' but got 'a\\nb'",
    "print(1 \f)": "line 1: expected ')' but got '\\x0C'",
    "for x xs {}": "line 1: expected keyword 'in' but got 'xs'",
    "if 1 {\n  if 2\n    print(3)\n}": "line 3: expected '{' but got 'print'",
    "x + 1": "line 1: unexpected statement starting at 'x'",
    "else { print(1) }": "line 1: unexpected statement starting at 'else'",
    "def f()\n  def g() {}": "line 2: unexpected statement starting at 'def'",
    "asm {\nnop": "line 2: unterminated asm block",
    "print()": "line 1: expected an expression but got ')'",
    "var x =": "line 1: expected an expression but got ''",
    "def f(1) {}": "line 1: expected a name but got '1'",
    "print(9223372036854775808)": "line 1: the integer 9223372036854775808 does not fit in 64 bits",
    "f(1) = 2": "line 1: only a variable, an element or a field can be assigned to",
    "f(1)(2)": "line 1: only a function can be called",
    "break": "line 1: 'break' outside a loop",
    "while 1 { class C { def f() { continue } } }": "line 1: 'continue' outside a loop",
    "def f() { class C {} }": "line 1: a class cannot be declared inside a function",
    "len()": "line 1: 'len' takes 1 argument but got 0",
    "range(1, 5)": "line 1: 'range' takes 1 argument but got 2",
    "[].append()": "line 1: 'append' takes 1 argument but got 0",
    "exedir()": "line 1: 'exedir' is not available in native programs",
    "new Q()": "line 1: unknown type 'Q'",
    POINT + "new P(1, 2)": "line 3: 'P' takes 1 argument but got 2",
    POINT + "print(p.y)": "line 3: 'P' has no field 'y'",
    POINT + "set q.x = 1": "line 3: cannot find field 'x': the value is not known to be an object",
    "enum E { A }\nprint(E.B)": "line 2: 'E' has no member 'B'",
    "enum E { A = 1.5 }": "line 1: the value of an enum member must be an integer",
    "enum E { A = x }": "line 1: the value of an enum member must be a constant",
    "struct P { var x = 1 - 2 }": "line 1: the default of a field must be a constant",
    "struct P { var x = 1; var y = 2 }": "line 1: expected an expression but got ';'",
    "def __main() {}": "line 1: the name '__main' is reserved",
    "class _ { def main() {} }": "line 1: the name '__main' is reserved",
    "x = " + "(" * 100_000: "line 1: nested too deeply",
    "{" * 100_000: "line 1: nested too deeply",
    # A character of several bytes outside a string is a token for each byte, but quoted whole.
    "var 字 = 1": "line 1: expected a name but got '字'",
    "print(1 é)": "line 1: expected ')' but got 'é'",
    "def f(😀) {}": "line 1: expected a name but got '😀'",
    "x = 1\n字字 = 2": "line 2: expected an expression but got '字'",
}

MEANING = {
    "print(1)\ndef f()\n  print(x)\nx = 1": "line 3: undefined variable 'x'",
    "def f() {}\n\nprint(1, x)": "line 3: undefined variable 'x'",
    "var count = 0\ncuont += 1": "line 2: undefined variable 'cuont'",
    "asm { mov rax, x }": "line 1: undefined variable 'x'",
    "f(1)\ndef f(a, b) {}": "line 1: 'f' takes 2 arguments but got 1",
    f"f({'1, ' * 32}1)": "line 1: a call takes at most 32 arguments",
    'print("a" + 1)': "line 1: cannot apply '+' to a string and an integer",
    'print("a" < "b")': "line 1: cannot apply '<' to a string and a string",
    'print("1" == 1)': "line 1: cannot apply '==' to a string and an integer",
    "print(-[1])": "line 1: cannot apply '-' to a list",
    'def f(v) { print(v) }\nf(1)\nf("a")': (
        "line 1: 'v' must have one type, but may be an integer or a string"
    ),
    "print([1][4 / 2])": "line 1: indexing needs an integer but got a float",
    "var d = {1: 2}": "line 1: indexing a dict needs a string but got an integer",
    'var s = "ab"\ns[0] = "c"': "line 2: storing an element needs a list but got a string",
    "len(5)": "line 1: 'len' needs a string or a list or a dict but got an integer",
    "str([])": "line 1: cannot convert a list",
    'var x = [1]\nif len(x) > 5\n    x = {}\nprint(x["a"])': (
        "line 4: 'x' must have one type, but may be a list or a dict"
    ),
    'var x = [1]\nif len(x) > 5\n    x = {"a": 7}\nprint(x[0])': (
        "line 4: 'x' must have one type, but may be a list or a dict"
    ),
    'var x = "ab"\nif len(args()) < 5\n    x = 7\nprint(strcut(x, 0, 1))': (
        "line 4: 'x' must have one type, but may be an integer or a string"
    ),
    'def f(s) { for c in s {} }\nf("a")\nf(1.5)': (
        "line 1: 's' must have one type, but may be a float or a string"
    ),
    "def f(xs) { return len(xs) }\nf([1])\nf(7)": (
        "line 1: 'xs' must have one type, but may be an integer or a list"
    ),
    'var d = {"a": 1}\ndef f(k) { return d[k] }\nf("a")\nf(7)': (
        "line 2: 'k' must have one type, but may be an integer or a string"
    ),
    'filewritebytes("f", [1.5])': (
        "line 1: 'filewritebytes' needs a list of integers but got a list that holds a float"
    ),
    'filewritebytes("f", ["a"])': (
        "line 1: 'filewritebytes' needs a list of integers but got a list that holds a string"
    ),
    'struct Item { var price = 0.0 }\ndef free() { return "free" }\nnew Item(free())': (
        "line 3: 'Item.price' must have one type, but may be a float or a string"
    ),
    'print(h)\nvar h = "a"': "line 1: 'h' is read before anything is stored in it",
    "xs.append(1)\nvar xs = [2]": "line 1: 'xs' is read before anything is stored in it",
    'print(1)\nprint(d["k"])\nvar d = {"k": 1}': (
        "line 2: 'd' is read before anything is stored in it"
    ),
    # A jump into a loop or a match past its start finds unset what the start computes.
    "asm\n    jmp inside\nfor j in range(2)\n    asm\n        inside:\n    print(j)": (
        "line 3: a jump enters the 'for' loop of line 3 past its start"
    ),
    'var t2 = 1\ndef f()\n    asm { jmp inside }\n    for c in "ab"\n        asm { inside: }\nf()': (
        "line 4: a jump enters the 'for' loop of line 4 past its start"
    ),
    'asm { jmp over }\nswitch "a"\n    default\n        asm { inside: }\n    case "b" {}\n'
    "asm\n    over:\n    jmp inside": "line 5: a jump enters the 'switch' of line 2 past its start",
    # A method is named as written, and its object is not among the arguments counted.
    "class C\n    def m(a)\n        return a\nvar c = new C()\nprint(c.m())": (
        "line 5: 'm' takes 1 argument but got 0"
    ),
    "class My_C\n    def get_x() {}\n    def n()\n        return self.get_x(1, 2)": (
        "line 4: 'get_x' takes 0 arguments but got 2"
    ),
    "var x = 0\n" + "x += 1\n" * 62_000: (
        "the top level is too long for the stack: move some of it into functions"
    ),
}

ASSEMBLY = {
    "movsx rax, bl": "未知指令: movsx",
    "pop": "asm 'pop': 需要 1 个操作数",
    "imul rax, rbx, 4": "asm 'imul': 需要 2 个操作数",
    "push eax": "asm 'push' 需要一个寄存器，拿到: eax",
    "mov rax, [8]": "asm 内存操作数需要寄存器基址: [8]",
    "lea x, [rbx]": "asm 'lea' 的目标必须是寄存器: x",
    "add rax, 2147483648": "asm 数值超出范围: 2147483648",
    "mov rax, 18446744073709551616": "asm 数值超出范围: 18446744073709551616",
    "mov rax, [rbx + 2147483648]": "asm 数值超出范围: [rbx + 2147483648]",
    "shl rax, 64": "asm 数值超出范围: 64",
    "shl rax, rcx": "asm 无效的操作数: rcx",
    "mov rax, 0x10": "asm 无效的操作数: 0 x10",
    "mov rax, [rbx + rcx]": "asm 无效的操作数: [rbx + rcx]",
    "mov 5, rax": "asm 无效的操作数: 5",
    "mov rax, a~b": "asm 无效的操作数: a ~ b",
    "mov rax, a\\b": "asm 无效的操作数: a \\\\ b",
    # The parser joins the tokens of a line with blanks, but a character is quoted whole.
    "mov rax, 字": "asm 无效的操作数: 字",
    "mov rax, 1é": "asm 无效的操作数: 1 é",
    "字 rax": "未知指令: 字",
}


class RefusalTest(unittest.TestCase):
    def refuses(self, code, cases):
        for source, message in cases.items():
            with self.subTest(source[:60]):
                write("a.orvik", source)
                self.assertEqual(wine(TARNC, "a.orvik"), Result(code, f"error: {message}\n", ""))
                self.assertEqual(os.listdir(), ["a.orvik"])

    def test_syntax(self):
        self.refuses(2, SYNTAX)

    def test_meaning(self):
        self.refuses(2, MEANING)

    def test_assembly(self):
        self.refuses(4, {f"asm {{ {line} }}": message for line, message in ASSEMBLY.items()})

    def test_what_is_not_there(self):
        self.refuses(3, {
            "f()\ng()": "undefined function: f",
            "__main()": "undefined function: __main",
        })
        self.refuses(5, {'import "b.orvik"': "cannot open source file: b.orvik"})
        self.refuses(6, {
            "  import b": "bad import syntax in a.orvik: import b",
            "import lib\\tools": "bad import syntax in a.orvik: import lib\\\\tools",
            "import lib\tools": "bad import syntax in a.orvik: import lib\\tools",
        })
        self.refuses(6, {'import "a.orvik"': "import nesting too deep at a.orvik"})
        self.refuses(7, {"[].sort()": "line 1: unknown method 'sort'"})
        self.refuses(7, {"asm { jmp out }": "line 1: undefined label 'out'"})
        # A message is one line, whatever the text that it quotes, and says exactly what that is: a
        # backslash is doubled, and a control character that has no letter is written in hex.
        self.refuses(7, {
            'asm { jmp "a\\nb\\tc\\rd" }': "line 1: undefined label 'a\\nb\\tc\\rd'",
            'asm { jmp "a\\\\nb" }': "line 1: undefined label 'a\\\\nb'",
            'asm { jmp "a\fb\vc\x1bd\x7fe" }': "line 1: undefined label 'a\\x0Cb\\x0Bc\\x1Bd\\x7Fe'",
            'asm { jmp "标签é" }': "line 1: undefined label '标签é'",
            "asm { jmp 标签 }": "line 1: undefined label '标 签'",
        })
        self.refuses(9, {
            "asm { call Beep }": "line 1: 'Beep' is neither a function nor an import",
            "asm { call 😀 }": "line 1: '😀' is neither a function nor an import",
        })
