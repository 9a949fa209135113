"""Builds and runs one source file, and holds it to the expectations in its comments.

    # expect: TEXT         the next line of standard output; there may be no other lines
    # expect error: TEXT   part of the error stream, in this order; without any, it must be empty
    # expect exit: CODE    the exit code, when it is not 0

In C the comments begin with //.  Usage: python3 -m harness.expect BUILDER SOURCE
"""

import difflib
import re
import sys
from pathlib import Path

from harness import build, wine

EXPECTATION = re.compile(r"(?:#|//) expect( error| exit)?:(?: (.*))?$", re.MULTILINE)


def differences(text, result):
    """Yields each way in which `result` falls short of the expectations in a program's `text`."""
    expected = {"": [], " error": [], " exit": []}
    for kind, value in EXPECTATION.findall(text):
        expected[kind].append(value)
    if not any(expected.values()):
        yield "the program expects nothing"

    lines = [line + "\n" for line in expected[""]]
    if result.out != "".join(lines):
        actual = result.out.splitlines(keepends=True)
        yield "".join(difflib.unified_diff(lines, actual, "expected", "printed"))

    errors = expected[" error"]
    pattern = ".*".join(map(re.escape, errors)) if errors else r"\A\Z"
    if not re.search(pattern, result.err, re.DOTALL):
        yield f"expected {errors or 'nothing'} on the error stream, but got:\n{result.err}"

    code = int(expected[" exit"][0]) if expected[" exit"] else 0
    if result.code != code:
        yield f"expected exit code {code}, but got {result.code}"


def main(builder, source):
    result = wine(build(source, builder))
    return "\n".join(differences(Path(source).read_text(), result)) or None


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
