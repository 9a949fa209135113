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


# Shapes that the search for unset reads must take in one pass, each with the program that starts
# them and its twin with nothing to search: the read of a global or variable replaced by a number,
# a store by a print.
BRANCH = "var c = len(args())\nif c\n    print(1)\n"


def chain_of_calls(plain, count=16_000):
    """Each function returns its own global plus a call of the one before."""
    return "".join(f"var g{k} = {k}\n" for k in range(1, count + 1)) + chain(plain, count)


def chain_of_calls_after_ifs(plain, count=12_000):
    """The same, with each global stored in an if."""
    return "".join(f"if c\n    var g{k} = {k}\n" for k in range(1, count + 1)) + chain(plain, count)


def chain(plain, count):
    reads = (str(k) if plain else f"g{k}" for k in range(1, count + 1))
    return (
        "def h0(a)\n    return a\n"
        + "".join(f"def h{k}(a)\n    return {r} + h{k - 1}(a)\n" for k, r in enumerate(reads, 1))
        + f"print(h{count}(1))\n"
    )


def one_reader_called_everywhere(plain, count=4_000, calls=40_000):
    """A function reads every global. The top level calls it once where none is stored, and then
    at many places where all are."""
    reads = "".join(f"    s = s + {k if plain else f'g{k}'}\n" for k in range(count))
    stores = "".join(f"    var g{k} = {k}\n" for k in range(count))
    function = f"def h(a)\n    var s = a\n{reads}    return s\n"
    return function + "if c\n    print(h(0))\nelse\n" + stores + "    print(h(1))\n" * calls


def functions_with_globals(plain, count=5_000):
    """many_functions, each function reading a global of its own."""
    function = FUNCTION[0].replace("a * {n}", "a * {read}")
    return (
        "".join(f"var g{n} = {n}\n" for n in range(1, count + 1))
        + "def step0(a, b) { return a }\n"
        + "".join(
            function.format(n=n, before=n - 1 if n % 10 else 0, read=n if plain else f"g{n}")
            for n in range(1, count + 1)
        )
        + f"print(step{count - 1}(1, 2))\n"
    )


def globals_of_ifs_read_by_functions(plain, count=9_800):
    return (
        "".join(f"if c\n    var g{k} = {k}\n" for k in range(count))
        + "".join(f"def f{k}()\n    return {k if plain else f'g{k}'}\n" for k in range(count))
        + "".join(f"print(f{k}())\n" for k in range(count))
    )


def store(plain, k, indent=""):
    return f"{indent}print({k})\n" if plain else f"{indent}var v{k} = 1\n"


def reads(plain, count):
    return "".join(f"print({k})\n" if plain else f"print(v{k})\n" for k in range(count))


def elif_arms(plain, count=12_000):
    arms = (f"{'elif' if k else 'if'} c == {k}\n{store(plain, k, '    ')}" for k in range(count))
    return "".join(arms) + reads(plain, count)


def breaks(plain, count=10_000):
    body = (f"{store(plain, k, '    ')}    if c\n        break\n" for k in range(count))
    return "while c\n" + "".join(body) + reads(plain, count)


def nested_loops(plain, depth=400, count=10_000):
    loops = "".join("    " * d + "while c\n" for d in range(depth))
    inner = "".join(store(plain, k, "    " * depth) for k in range(count))
    return loops + inner + reads(plain, count)


def assembly_loops(plain, count=2_000):
    """A label and a store for each global, then a jump back to each label in turn."""
    stores = ("mov rax, rcx" if plain else f"mov x{k}, rax" for k in range(count))
    labels = (f"    l{k}:\n    {line}\n" for k, line in enumerate(stores))
    jumps = (f"    cmp rax, {k}\n    jne l{k}\n" for k in reversed(range(count)))
    return (
        "".join(f"var x{k} = 0\n" for k in range(count))
        + "asm\n" + "".join(labels) + "".join(jumps)
        + "".join(f"print({k if plain else f'x{k}'})\n" for k in range(count))
    )


def handlers_down_a_chain(plain, handlers=6_000, width=9_600):
    """Each handler reads a global of its own and calls the head of one long chain; the top level
    stores each global just before it calls its handler, so the chain is reached by a different
    word of globals from each handler. The twin stores them all before the first call."""
    stores = [f"var g{k} = {k}\n" for k in range(handlers)]
    calls = [f"print(h{k}(1))\n" for k in range(handlers)]
    top = stores + calls if plain else [line for pair in zip(stores, calls) for line in pair]
    return (
        "".join(f"def w{i}(a)\n    return w{i + 1}(a)\n" for i in range(width - 1))
        + f"def w{width - 1}(a)\n    return a\n"
        + "".join(f"def h{k}(a)\n    var s = g{k}\n    return s + w0(a)\n" for k in range(handlers))
        + "".join(top)
    )


def crossing_jumps(plain, blocks=6_400):
    """One function of asm blocks, each a label and a jump to a label far off, and a string that
    the next block reads. The twin jumps to the next label."""
    def target(i):
        return (i + 1) % blocks if plain else (13 * i + 5) % blocks

    body = (
        f"    asm\n        l{i}:\n        jne l{target(i)}\n"
        f"    var s{i} = \"{i}\"\n    print({f's{i - 1}' if i else 0})\n"
        for i in range(blocks)
    )
    return "def f(a)\n" + "".join(body) + "f(1)\n"


def small_functions(plain, count=6_250):
    """Functions with little to search: r is stored in both arms of an if, or before it."""
    first = "var r = a" if plain else "var s = a"
    arms = ("r = 1", "r = 2") if plain else ("var r = 1", "var r = 2")
    function = (
        "def f{k}(a)\n    " + first + "\n    if a > {k}\n        " + arms[0]
        + "\n    else\n        " + arms[1] + "\n    return r\n"
    )
    return "".join(function.format(k=k) for k in range(count)) + "".join(
        f"print(f{k}({k}))\n" for k in range(count)
    )


def jumps_back_down_a_chain(plain, labels=15_000, variables=2_048):
    """Asm that enters a chain of labels at its end, each jumping back to the one before it, so that
    what may be unset travels back one block a take; the twin stores the variables before the asm."""
    stores = "".join(f'    var x{j} = "a"\n' for j in range(variables))
    chain = "".join(
        f"        l{i}:\n        cmp rax, {i % 7}\n        jne l{max(i - 1, 1)}\n"
        for i in range(1, labels + 1)
    )
    entry = f"    asm\n        cmp rax, 1\n        jne S\n        jmp l{labels}\n        S:\n"
    reads = "".join(f"    print(x{j})\n" for j in range(variables))
    before, after = (stores, "") if plain else ("", stores)
    return f"def f(c)\n{before}{entry}{after}    asm\n{chain}{reads}    return 0\nf(1)\n"


def late_reader(globals_count):
    """A function that reads every global, called once all are stored: the globals are followed
    through every call before it and found nowhere."""
    reads = "".join(f"    s = s + g{k}\n" for k in range(globals_count))
    stores = [f"var g{k} = {k}\n" for k in range(globals_count)]
    return f"def z(a)\n    var s = a\n{reads}    return s\n", stores, "print(z(1))\n"


def interleave(calls, stores, plain):
    """The calls with the stores spread among them, or, in the twin, the stores first."""
    if plain:
        return "".join(stores + calls)
    every = max(1, len(calls) // max(1, len(stores)))
    lines = []
    for i, call in enumerate(calls):
        if i % every == 0 and stores:
            lines.append(stores.pop())
        lines.append(call)
    return "".join(lines + stores)


def callers_of_one_function(plain, callers=12_000, width=4_000, globals_count=64):
    """Many callers of the head of a chain, each reached with one more global stored."""
    reader, stores, last = late_reader(globals_count)
    return (
        reader
        + "".join(f"def w{i}(a)\n    return w{i + 1}(a)\n" for i in range(width - 1))
        + f"def w{width - 1}(a)\n    return a\n"
        + "".join(f"def c{k}(a)\n    return w0(a) + {k}\n" for k in range(callers))
        + interleave([f"print(c{k}(1))\n" for k in range(callers)], stores, plain)
        + last
    )


def component_of_many_callers(plain, size=6_000, callers=6_000, globals_count=64):
    """A ring of functions that call each other, entered at many places from many callers."""
    reader, stores, last = late_reader(globals_count)
    ring = "".join(
        f"def r{i}(a)\n    if a > 0\n        return r{(i + 1) % size}(a - 1)\n    return a\n"
        for i in range(size)
    )
    entries = "".join(f"def e{k}(a)\n    return r{k * 7 % size}(a)\n" for k in range(callers))
    calls = [f"print(e{k}(1))\n" for k in range(callers)]
    return reader + ring + entries + interleave(calls, stores, plain) + last


def cycles_of_calls(plain, pairs=6_000, globals_count=64):
    """Pairs of functions that call each other, each pair calling the next."""
    reader, stores, last = late_reader(globals_count)
    pairs_text = "".join(
        f"def p{i}(a)\n    if a > 0\n        return q{i}(a - 1)\n    return p{i + 1}(a)\n"
        f"def q{i}(a)\n    return p{i}(a)\n"
        for i in range(pairs)
    )
    calls = [f"print(p{k * 97 % pairs}(1))\n" for k in range(pairs // 4)]
    return (
        reader + pairs_text + f"def p{pairs}(a)\n    return a\n"
        + interleave(calls, stores, plain) + last
    )


def groups_of(globals_count):
    def generate(plain):
        return callers_of_one_function(plain, 6_000, 8_000, globals_count)

    generate.__doc__ = f"Callers of one chain, with {globals_count} globals."
    return generate


SEARCHES = {
    "a chain of calls": chain_of_calls,
    "a chain after ifs": chain_of_calls_after_ifs,
    "one reader, many calls": one_reader_called_everywhere,
    "globals of functions": functions_with_globals,
    "ifs read by calls": globals_of_ifs_read_by_functions,
    "elif stores": elif_arms,
    "breaks after stores": breaks,
    "nested loops": nested_loops,
    "asm jumps back": assembly_loops,
    "handlers down a chain": handlers_down_a_chain,
    "crossing asm jumps": crossing_jumps,
    "asm jumps back down a chain": jumps_back_down_a_chain,
    "small functions": small_functions,
    "many callers of one": callers_of_one_function,
    "a cycle, many entries": component_of_many_callers,
    "cycles of calls": cycles_of_calls,
    **{f"{count} globals, a chain": groups_of(count) for count in (63, 64, 65, 128)},
}

# Where each function has little to search, its search must cost little beside the rest.
SMALL_FUNCTIONS = {small_functions}


def search_rows():
    for title, generate in SEARCHES.items():
        costs = []
        for plain in (False, True):
            write("shape.orvik", BRANCH + generate(plain))
            costs.append(measure(WINE, TARNC, "--bench", 10, "shape.orvik", runs=3))
        lines = Path("shape.orvik").read_text().count("\n")
        cost, plain = costs
        bound = 1.3 if generate in SMALL_FUNCTIONS else 3
        yield compare(f"{title}, {lines} lines: time over plain", cost, plain, at_most=bound)
        ratio = cost.megabytes / plain.megabytes
        detail = f"{cost} / {plain}"
        yield Row(f"{title}, {lines} lines: memory over plain", ratio, at_most=2, detail=detail)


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
    yield from search_rows()
    for name in ("calls", "integer_loop", "float_loop", "list_indexing"):
        yield from run_rows(name)
