"""Starts a launcher in surroundings of the test's choosing, and reads what its stand-ins saw."""

import json
import shutil
from pathlib import Path
from types import SimpleNamespace

from harness import BUILD, windows_path, wine, write

HELPERS = BUILD / "x64/tests/launchers/helpers"
STAND_IN = HELPERS / "stand_in.exe"
LOG = Path("log.json")

# Every variable that a launcher reads.
UNSET = dict.fromkeys(
    """PATH USERPROFILE LOCALAPPDATA ORVIK_HOME ORVIK_PYTHON ORVIK_PYTHONW ORVIK_CALLER_CWD
    ORVIK_FAST_DEBUG ORVIK_SERVE_TIMING""".split()
)


def place(source, path):
    """Copies a file to `path`, with the folders that lead to it, and returns its Windows path."""
    Path(path).parent.mkdir(parents=True, exist_ok=True)
    shutil.copy(source, path)
    return windows_path(path)


def search_path(*folders):
    return ";".join(map(windows_path, folders))


def prepare(program, line, variables):
    """The command that starts `program` with exactly this line and no variables but these."""
    LOG.unlink(missing_ok=True)
    variables = UNSET | {"STAND_IN_LOG": windows_path(LOG)} | variables
    settings = [name if value is None else f"{name}={value}" for name, value in variables.items()]
    write("start.txt", "\n".join([f'"{windows_path(program)}" {line}', *settings]))
    return HELPERS / "start_with.exe", "start.txt"


def launch(program, line, **variables):
    return wine(*prepare(program, line, variables))


def starts():
    """What was started since the last launch began: each one's role, line, words and folder."""
    lines = LOG.read_bytes().split(b"\n")[:-1] if LOG.exists() else []
    return [SimpleNamespace(**json.loads(line)) for line in lines]
