"""The second native runtime's collector and allocator, timed inside the process."""

from harness import BUILD, wine
from measure import Cost, Row

PROGRAM = BUILD / "x64/bench/native2/native2_bench.exe"


def cost(workload, count):
    outputs = (wine(PROGRAM, workload, count).check().out for _ in range(3))
    microseconds, heap_bytes = min(tuple(map(int, output.split())) for output in outputs)
    return Cost(microseconds / 1e6, heap_bytes / 2**20)


def time_row(name, ours, theirs, **bound):
    times = f"{ours.seconds * 1000:.1f} ms / {theirs.seconds * 1000:.1f} ms"
    return Row(name, ours.seconds / theirs.seconds, detail=times, **bound)


def rows():
    many, few = cost("collect", 1_000_000), cost("collect", 100_000)
    yield time_row("one collection, 1,000,000 / 100,000 live objects", many, few, at_most=11)

    ours, theirs = cost("strings", 10_000_000), cost("malloc", 10_000_000)
    yield time_row("10,000,000 short-lived strings / malloc and free", ours, theirs, at_most=2)
    yield Row("10,000,000 short-lived strings, MB of heap", ours.megabytes, at_most=16)
