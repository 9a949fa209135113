"""tarnc: how fast it compiles beside tcc, and how fast its programs run beside CPython and gcc."""

from pathlib import Path

from harness import C_COMPILERS, TARNC, WINE, build, run, wine, write
from measure import PYTHON, Row, compare, measure

WORKLOADS = Path(__file__).parent / "workloads"
LINES = 50_000

# Ten lines, in Orvik and in C.
FUNCTION = (
    """def step{n}(a, b)
    var total = a * {n} + b
    var i = 0
    while i < 3
        if total % 2 == 0
            total = total + i * 3
        else
            total = total - b
        i += 1
    return total % 1000 + step{before}(i, b)
""",
    """long long step{n}(long long a, long long b) {{
  long long total = a * {n} + b;
  long long i = 0;
  while (i < 3) {{
    if (total % 2 == 0)
      total = total + i * 3;
    else
      total = total - b;
    i += 1; }}
  return total % 1000 + step{before}(i, b); }}
""",
)


def many_functions(lines):
    """The same program in both languages. No chain of calls is longer than ten."""
    last = lines // 10
    orvik, c = (
        "".join(text.format(n=n, before=n - 1 if n % 10 else 0) for n in range(1, last + 1))
        for text in FUNCTION
    )
    return (
        f"def step0(a, b) {{ return a }}\n{orvik}print(step{last - 1}(1, 2))\n",
        f"long long step0(long long a, long long b) {{ return a; }}\n{c}"
        f'int main() {{ printf("%lld\\n", step{last - 1}(1, 2)); return 0; }}\n',
    )


def long_top_level(lines):
    """A new global on every tenth line, and sums in between."""
    orvik, c, declarations = ["var g0 = 1\n"], [], ["long long g0 = 1;\n"]
    for n in range(1, lines):
        name, before = f"g{n // 10}", f"g{max(n // 10 - 1, 0)}"
        statement = f"{name} = {name} + {n}" if n % 10 else f"{name} = {before} % 1000"
        orvik.append(f"{'' if n % 10 else 'var '}{statement}\n")
        c.append(f"  {statement};\n")
        declarations.append("" if n % 10 else f"long long {name}; ")
    return (
        f"{''.join(orvik)}print({name})\n",
        f"{''.join(declarations)}\nint main() {{\n{''.join(c)}"
        f'  printf("%lld\\n", {name}); return 0; }}\n',
    )


def compile_rows(title, generate):
    orvik, c = generate(LINES)
    write("large.orvik", orvik)
    write("large.c", "#include <stdio.h>\n" + c)
    write("small.orvik", generate(LINES // 10)[0])
    large = measure(WINE, TARNC, "large.orvik", "ours.exe", runs=20)
    tcc = measure(*C_COMPILERS["tcc64"], "large.c", "-o", "theirs.exe", runs=20)
    small = measure(WINE, TARNC, "small.orvik", runs=20)
    assert wine("./ours.exe").check() == wine("./theirs.exe").check()
    yield compare(f"{title}: {LINES} lines, against tcc", large, tcc, at_most=1)
    yield compare(f"{title}: ten times the source", large, small, at_most=12)
    yield Row(f"{title}: megabytes", large.megabytes, at_most=200)


def repetition_row():
    write("large.orvik", many_functions(LINES)[0])
    few, many = (
        measure(WINE, TARNC, "--bench", reps, "large.orvik", f"{reps}.exe", runs=1)
        for reps in (3, 30)
    )
    assert Path("3.exe").read_bytes() == Path("30.exe").read_bytes()
    growth = many.megabytes / few.megabytes
    return Row("memory of --bench 30 over --bench 3", growth, at_most=1.1, detail=f"{many} / {few}")


def unset_rows():
    """The search for reads before any store, where each global of a long top level is stored or
    read in an `if`, beside the same top level without the `if`s. Each is compiled ten times in
    one process, so that the time is the compiler's rather than Wine's."""
    count = 16_000
    shapes = {
        "plain": "var g{k} = {k}\nprint(g{k})\n",
        "read in an if": "var g{k} = {k}\nif c\n    print(g{k})\n",
        "stored in an if": "if c\n    var g{k} = {k}\nprint(g{k})\n",
    }
    costs = {}
    for name, lines in shapes.items():
        write("shape.orvik", "var c = 1\n" + "".join(lines.format(k=k) for k in range(count)))
        costs[name] = measure(WINE, TARNC, "--bench", 10, "shape.orvik", runs=5)
    plain = costs.pop("plain")
    for name, cost in costs.items():
        title = f"{name}, {count * 3} lines"
        yield compare(f"{title}: time over plain", cost, plain, at_most=3)
        ratio = cost.megabytes / plain.megabytes
        yield Row(f"{title}: memory over plain", ratio, at_most=2, detail=f"{cost} / {plain}")


def run_rows(name):
    commands = (
        [WINE, build(WORKLOADS / f"{name}.orvik", "tarnc")],
        [PYTHON, WORKLOADS / f"{name}.py"],
        [WINE, build(WORKLOADS / f"{name}.c", "gcc")],
    )
    assert len({run(*command).check().out for command in commands}) == 1, name
    ours, python, gcc = (measure(*command, runs=3) for command in commands)
    yield compare(f"{name}: CPython over tarnc", python, ours, at_least=5)
    yield compare(f"{name}: CPython over gcc -O2", python, gcc)


def rows():
    yield from compile_rows("many functions", many_functions)
    yield from compile_rows("long top level", long_top_level)
    yield repetition_row()
    yield from unset_rows()
    for name in ("calls", "integer_loop", "float_loop", "list_indexing"):
        yield from run_rows(name)
