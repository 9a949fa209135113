"""Joins the runtime's sources into the one c_runtime.c that orvikc puts in front of a program.

Usage: python3 join.py OUTPUT SOURCE...
"""

import re
import sys
from pathlib import Path

FOLDER = Path(__file__).parent
OWN_INCLUDE = re.compile(r'^#include "runtime/c/(.+)"\n', re.MULTILINE)
GLOBAL_NAME = re.compile(r"\bg_\w+")
# The macros of thread_state.h that generated code names, and so keep their names. They are written
# by compiler/bootstrap/translate/exceptions.cpp, and global_ref in
# compiler/bootstrap/translate/c_text.cpp spells a script's global of the same name otherwise.
SEEN_BY_PROGRAMS = {"g_jmp_stack", "g_jmp_n", "g_err_type"}


def expand(path, done):
    """A file's text, with each of the runtime's headers in place of its first #include."""
    if path.name in done:
        return ""
    done.add(path.name)
    text = f"\n// ==== {path.name} ====\n" + path.read_text("utf-8").replace("#pragma once\n", "")
    return OWN_INCLUDE.sub(lambda include: expand(FOLDER / include[1], done), text)


def join(sources):
    done = set()
    body = "".join(expand(Path(source), done) for source in sources)
    hidden = sorted(set(GLOBAL_NAME.findall(body)) - SEEN_BY_PROGRAMS)
    return "".join(
        [
            "// The Orvik C runtime. Joined from the files of runtime/c; change those instead.\n\n",
            "// A script's global x is g_x, so the runtime's own globals go by other names.\n",
            *(f"#define {name} rt_{name}\n" for name in hidden),
            body,
            "\n// ==== the program follows ====\n",
            *(f"#undef {name}\n" for name in hidden),
        ]
    )


if __name__ == "__main__":
    output = Path(sys.argv[1])
    output.parent.mkdir(parents=True, exist_ok=True)
    output.write_text(join(sys.argv[2:]), "utf-8")
