"""What a suite measures with and reports in."""

import json
import shlex
from dataclasses import dataclass
from pathlib import Path

from harness import run

PYTHON = "/usr/bin/python3"


@dataclass
class Row:
    """One figure, usually a ratio of two times taken in this run, and the bound it should keep."""

    name: str
    value: float
    at_most: float | None = None
    at_least: float | None = None
    detail: str = ""


@dataclass
class Cost:
    seconds: float
    megabytes: float

    def __str__(self):
        return f"{self.seconds * 1000:.0f} ms, {self.megabytes:.0f} MB"


def measure(*command, runs=5):
    """The best time and the peak memory of a whole process, which must succeed."""
    # This first run also warms the caches.
    run("/usr/bin/time", "--format=%M", "--output=memory.txt", *command).check()
    line = shlex.join(map(str, command))
    run("hyperfine", "--shell=none", f"--runs={runs}", "--export-json=times.json", line).check()
    seconds = json.loads(Path("times.json").read_text())["results"][0]["min"]
    return Cost(seconds, int(Path("memory.txt").read_text()) / 1024)


def compare(name, ours, theirs, **bound):
    """The row for one Cost divided by another."""
    return Row(name, ours.seconds / theirs.seconds, detail=f"{ours} / {theirs}", **bound)
