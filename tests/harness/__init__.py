"""What the Python tests and the benchmarks share: the products, and how to build and run programs.

Everything happens in the current folder, which cmake/run-test makes anew for each test.
"""

import os
import subprocess
import time
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
BUILD = ROOT / "build"
HOME = BUILD / "home"
PROGRAMS = BUILD / "programs"
ORVIKC = HOME / "orvik/orvikc.exe"
TARNC = HOME / "orvik/tarnc.exe"
WINE = os.environ["ORVIK_WINE"]

C_COMPILERS = {
    "tcc64": [WINE, HOME / "bootstrap/tcc/tcc.exe"],
    "tcc32": [WINE, BUILD / "third-party/tcc32/tcc.exe"],
    "gcc": ["x86_64-w64-mingw32-gcc-posix", "-O2", "-static"],
}


@dataclass
class Result:
    """A finished process. Its texts end their lines with LF; its code has only 8 bits."""

    code: int
    out: str
    err: str

    def check(self):
        if self.code != 0:
            raise AssertionError(f"exit code {self.code}\n{self.out}{self.err}")
        return self


def run(*command, input="", env=None, cwd=None):
    """Runs a program of this machine. `env` adds to the environment."""
    done = subprocess.run(
        [str(word) for word in command],
        input=input.encode(),
        env=os.environ | (env or {}),
        cwd=cwd,
        capture_output=True,
    )
    texts = (data.decode(errors="replace") for data in (done.stdout, done.stderr))
    return Result(done.returncode, *(text.replace("\r\n", "\n") for text in texts))


def wine(*command, **options):
    """Runs a Windows program."""
    return run(WINE, *command, **options)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def write(path, text):
    """Writes a file exactly as given, with the folders that lead to it."""
    path = Path(path).absolute()
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(text if isinstance(text, bytes) else text.encode())
    return path


def wait_for(find):
    """Asks again and again until the answer is true, and returns it."""
    deadline = time.monotonic() + 60
    while not (found := find()):
        assert time.monotonic() < deadline, "waited in vain"
        time.sleep(0.02)
    return found


def build(source, builder):
    """Builds an Orvik or C source file and returns the executable.

    The builders are the keys of C_COMPILERS (behind orvikc, for an Orvik source), "tarnc", and
    "prebuilt" for the program of that name in build/programs. C may include "c_runtime.c".
    """
    source = Path(source).absolute()
    if builder == "prebuilt":
        return PROGRAMS / f"{source.stem}.exe"
    name = f"{source.stem}.{builder}.exe"
    if builder == "tarnc":
        wine(TARNC, windows_path(source), name).check()
    elif source.suffix == ".orvik":
        wine(ORVIKC, "build", windows_path(source), "-o", name).check()
        if builder != "tcc64":
            run(*C_COMPILERS[builder], "out2.c", "-o", name).check()
    else:
        flags = ["-Wall", "-Werror", f"-I{HOME / 'orvik'}"]
        run(*C_COMPILERS[builder], *flags, source, "-o", name).check()
    return Path(name).absolute()
