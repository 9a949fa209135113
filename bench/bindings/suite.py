"""Single calls into the binding libraries, in a process that is already running."""

import struct
import time
from pathlib import Path

from harness import C_COMPILERS, run
from harness.dll import Library, Process, binding_path
from harness.http_server import serve
from measure import Row

RUNS = 15


def compare_calls(name, ours, theirs, **bound):
    """The row for the best times of two functions, which take turns."""

    def seconds(function):
        start = time.perf_counter()
        succeeded = function()
        elapsed = time.perf_counter() - start
        assert succeeded, name
        return elapsed

    mine, other = map(min, zip(*((seconds(ours), seconds(theirs)) for _ in range(RUNS))))
    return Row(name, mine / other, detail=f"{mine * 1000:.1f} ms / {other * 1000:.1f} ms", **bound)


def matrix_product(process):
    source = Path(__file__).with_name("plain_matmul.c")
    run(*C_COMPILERS["gcc"], "-O3", "-shared", source, "-o", "plain.dll").check()
    plain_matmul = Library(process, "plain.dll", words={"plain_matmul"}).plain_matmul
    oa = Library(process, binding_path("orvikai"), "oa_", words={"randn", "data_ptr", "matmul"})
    arrays = [oa.randn(2, struct.pack("2q", 512, 512)) for _ in range(2)]
    data = [oa.data_ptr(array) for array in arrays]
    ours, theirs = lambda: oa.matmul(*arrays), lambda: plain_matmul(*data, 512)
    return compare_calls("oa_matmul, 512 by 512 / a plain loop at -O3", ours, theirs, at_most=1.2)


def query(process):
    sqlite = Library(process, binding_path("orvik_bind_sqlite3"), "orvik_sqlite_", texts={"error"})
    sqlite.load(binding_path("sqlite3"))
    db = sqlite.open(":memory:")
    numbers = "with c(n) as (select 1 union all select n + 1 from c limit 100000)"
    sqlite.exec(db, f"create table t as {numbers} select n, n / 7.0, 'row ' || n from c")

    def select(count):
        sqlite.query(db, f"select * from t limit {count}")
        return sqlite.error(db) == ""

    many, few = lambda: select(100_000), lambda: select(10_000)
    return compare_calls("a query of 100,000 / 10,000 rows", many, few, at_most=12)


def download(process):
    http = Library(process, binding_path("orvik_bind_http"), "orvik_http_")
    bodies = {"/large": b"x" * 15_000_000, "/small": b"x" * 1_500_000}
    with serve(lambda request: request.send(bodies[request.path])) as url:

        def get(path):
            return http.status(http.get(url + path, 0)) == 200

        large, small = lambda: get("/large"), lambda: get("/small")
        return compare_calls("an HTTP body of 15 / 1.5 MB", large, small, at_most=12)


def rows():
    for row in (matrix_product, query, download):
        with Process() as process:
            yield row(process)
