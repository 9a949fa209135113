"""Prints the table of ./dev bench.

A suite is a folder here with a suite.py, whose rows() runs in an empty folder and yields Rows.
"""

import contextlib
import runpy
import sys
import tempfile
from pathlib import Path

SUITES = {path.parent.name: path for path in sorted(Path(__file__).parent.glob("*/suite.py"))}


def verdict(row):
    if row.at_most is not None:
        return f"<= {row.at_most:<4g} {'ok' if row.value <= row.at_most else 'MISSED'}"
    if row.at_least is not None:
        return f">= {row.at_least:<4g} {'ok' if row.value >= row.at_least else 'MISSED'}"
    return ""


def main(names):
    if not set(names) <= set(SUITES):
        return f"the suites are: {', '.join(SUITES)}"
    for name in names or SUITES:
        print(f"\n{name}")
        with tempfile.TemporaryDirectory() as folder, contextlib.chdir(folder):
            for row in runpy.run_path(str(SUITES[name]))["rows"]():
                line = f"  {row.name:<52}{row.value:8.2f}  {verdict(row):<15}{row.detail}"
                print(line.rstrip(), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
