"""The repository checker stays linear in the size of what it reads."""

from harness import PROGRAMS, WINE, write
from measure import compare, measure

LINE = 'print("第几行", line_number, total + 1)\n'.encode()


def cost_of_checking(files, file_size):
    root = f"{files}x{file_size}"
    for number in range(files):
        write(f"{root}/{number % 10}/{number}.orvik", LINE * (file_size // len(LINE)))
    return measure(WINE, PROGRAMS / "orvik_action.exe", root)


def rows():
    whole, tenth = cost_of_checking(200, 10_000), cost_of_checking(20, 10_000)
    yield compare("2 MB in 200 files / a tenth of the files", whole, tenth, at_most=12)
    whole, tenth = cost_of_checking(1, 1_000_000), cost_of_checking(1, 100_000)
    yield compare("1 MB in one file / a tenth of the file", whole, tenth, at_most=12)
