"""What building a script costs: beside the C compiler alone, and as the script grows."""

import shutil

from harness import C_COMPILERS, HOME, ORVIKC, WINE, write
from measure import Row, compare, measure

# Twenty-five lines that add new functions, globals, a class and a closure each time.
SECTION = """\
class Account@
    var balance = 0
    def deposit(amount)
        self.balance += amount
        return self
def total@(items, limit) {
    var sum = 0
    def add(n) {
        nonlocal sum = sum + n * 2
    }
    for item in items {
        if item > limit and item % 2 == 0 {
            add(item)
        }
    }
    return sum
}
var account@ = new Account@()
try
    account@.deposit(total@([1, 2, 3], 1))
catch ValueError e
    print("第@节", e.msg)
match account@.balance
    case 4: print({"total": account@.balance})
    default: print("other")
"""


def one_line_build():
    write("hello.orvik", 'print("hello")\n')
    whole = measure(WINE, ORVIKC, "build", "hello.orvik", runs=20)
    alone = measure(*C_COMPILERS["tcc64"], "out2.c", "-o", "alone.exe", runs=20)
    return compare("building one line / tcc alone", whole, alone, at_most=3)


def translation(lines):
    """The cost of orvikc in a home whose C compiler does nothing."""
    write("home/bootstrap/cc64.bat", "@exit /b 0\r\n")
    shutil.copytree(HOME / "orvik", "home/orvik", dirs_exist_ok=True)
    sections = range(lines // SECTION.count("\n"))
    write("long.orvik", "".join(SECTION.replace("@", str(n)) for n in sections))
    return measure(WINE, "home/orvik/orvikc.exe", "long.orvik", "-o", "out2_tcc.exe", runs=10)


def rows():
    yield one_line_build()
    long, short = translation(50_000), translation(5_000)
    yield compare("translating 50,000 lines / 5,000", long, short, at_most=12)
    yield Row("megabytes for 50,000 lines", long.megabytes, at_most=200)
