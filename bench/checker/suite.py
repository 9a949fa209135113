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
    # Starting a 32-bit program can cost more than the checking, so it is shown beside the ratio.
    start = cost_of_checking(1, 100)
    for name, whole, tenth in (
        ("2 MB in 200 files / a tenth of the files", (200, 10_000), (20, 10_000)),
        ("1 MB in one file / a tenth of the file", (1, 1_000_000), (1, 100_000)),
    ):
        row = compare(name, cost_of_checking(*whole), cost_of_checking(*tenth), at_most=12)
        row.detail += f"; starting takes {start.seconds * 1000:.0f} ms"
        yield row
