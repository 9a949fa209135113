"""Programs built through C, beside the same algorithm in CPython and in Lua."""

from pathlib import Path
from statistics import geometric_mean

from harness import WINE, build, run
from measure import PYTHON, Row, compare, measure

SCRIPTS = sorted(Path(__file__).parent.glob("*.orvik"))

# The bounds on a time over CPython's: for each workload, and for their geometric mean.
BOUNDS = {"gcc": (0.5, 0.5), "tcc64": (2, 1.4), "lua": (None, None)}


def costs_of(script):
    """The cost of each way to run a workload. They must all print the same."""
    commands = {
        "python": [PYTHON, script.with_suffix(".py")],
        "gcc": [WINE, build(script, "gcc")],
        "tcc64": [WINE, build(script, "tcc64")],
        "lua": ["lua5.4", script.with_suffix(".lua")],
    }
    outputs = {name: run(*command).check().out for name, command in commands.items()}
    assert len(set(outputs.values())) == 1, f"{script.name}: {outputs}"
    return {name: measure(*command, runs=3) for name, command in commands.items()}


def rows():
    costs = {script.stem: costs_of(script) for script in SCRIPTS}
    for way, (each, overall) in BOUNDS.items():
        table = [
            compare(f"{name}: {way} / CPython", cost[way], cost["python"], at_most=each)
            for name, cost in costs.items()
        ]
        yield from table
        mean = geometric_mean(row.value for row in table)
        yield Row(f"geometric mean: {way} / CPython", mean, at_most=overall)
    # A program built with an optimising compiler should not trail the same algorithm in Lua.
    for name, cost in costs.items():
        yield compare(f"{name}: gcc / Lua", cost["gcc"], cost["lua"], at_most=1)
