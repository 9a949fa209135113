"""What orvik-fast adds to a program that does nothing, when its cache has that program."""

import shutil
from pathlib import Path
from unittest import mock

from harness import C_COMPILERS, HOME, WINE, build, run, windows_path, wine, write
from measure import compare, measure

RUNS = 100
LAUNCH = [HOME / "orvik-fast.exe", "empty.orvik"]


def cache_entry():
    """Lets the launcher miss once, and learns the key from the marker that it leaves."""
    write("empty.orvik", "")
    wine(*LAUNCH, env={"ORVIK_PYTHON": ".\\missing.exe"})
    return next(Path("fast-cache").glob("*.nodll"))


def rows():
    program = build(write("empty.c", "int main(void) { return 0; }"), "gcc")
    entry = write("entry.c", "__declspec(dllexport) int orvik_entry(int unused) { return 0; }")
    run(*C_COMPILERS["gcc"], "-shared", entry, "-o", "entry.dll").check()

    # There is no Python to start, so a run succeeds only when it is a hit.
    with mock.patch.dict("os.environ", ORVIK_HOME=windows_path("."), ORVIK_PYTHON=""):
        marker = cache_entry()
        # The DLL comes second because the launcher prefers it.
        for kind, built, bound in [("an executable", program, 2.5), ("a DLL", "entry.dll", 1.5)]:
            shutil.copy(built, marker.with_suffix(Path(built).suffix))
            hit, empty = measure(WINE, *LAUNCH, runs=RUNS), measure(WINE, program, runs=RUNS)
            yield compare(f"a hit on {kind} / an empty program", hit, empty, at_most=bound)
