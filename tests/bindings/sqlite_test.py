"""orvik_bind_sqlite3, with Python's sqlite3 and json as the judges."""

import json
import math
import resource
import sqlite3
from contextlib import closing
from pathlib import Path

from harness.dll import BindingCase, Library, binding_path

ENGINE = binding_path("sqlite3")
ERROR_MOD_NOT_FOUND, ERROR_PROC_NOT_FOUND = 126, 127
SQLITE_ERROR = 1


class SqliteTest(BindingCase):
    def setUp(self):
        texts = {"resolved", "version", "query", "error"}
        self.sqlite = self.load("orvik_bind_sqlite3", prefix="orvik_sqlite_", texts=texts)

    def open(self, path=":memory:"):
        self.sqlite.load(ENGINE)
        return self.sqlite.open(path)

    def query(self, db, sql):
        return json.loads(self.sqlite.query(db, sql), parse_constant=self.fail)

    def test_loads_the_first_complete_engine_and_keeps_it(self):
        sqlite = self.sqlite
        for path, code in (
            ("missing.dll", ERROR_MOD_NOT_FOUND),
            ("kernel32.dll", ERROR_PROC_NOT_FOUND),
            (None, 0),
        ):
            self.assertEqual((sqlite.load(path), sqlite.last_error()), (0, code))
        self.assertEqual((sqlite.open("t.db"), sqlite.version(), sqlite.resolved()), (0, "", ""))
        for path in (ENGINE, "missing.dll"):
            self.assertEqual((sqlite.load(path), sqlite.last_error()), (1, 0))
            self.assertEqual(sqlite.resolved(), ENGINE)
        self.assertRegex(sqlite.version(), r"^3\.\d")

    def test_writes_a_file_that_python_reads(self):
        db = self.open("数据.db")
        sql = "create table t(n, s); insert into t values (1, '一'), (2.5, null)"
        self.assertEqual((self.sqlite.exec(db, sql), self.sqlite.close(db)), (0, 1))
        with closing(sqlite3.connect("数据.db")) as judge:
            self.assertEqual(judge.execute("select * from t").fetchall(), [(1, "一"), (2.5, None)])

    def test_answers_in_json_whatever_the_values(self):
        values = [-(2**63), 0.1, 1e300, math.inf, -math.inf, None, "", '中"\\\n\x1f\0!']
        with closing(sqlite3.connect("t.db")) as judge, judge:
            judge.execute('create table t("a""b")')
            judge.executemany("insert into t values (?)", [[value] for value in values])
        db = self.open("t.db")
        expected = {"cols": ['a"b'], "rows": [[value] for value in values]}
        self.assertEqual(self.query(db, "select * from t"), expected)
        self.assertEqual(
            self.sqlite.query(db, "select 0.1 a, 1e20 b, x'410a1f' c, x'' d; drop table t"),
            r'{"cols":["a","b","c","d"],"rows":[[0.10000000000000001,1e+20,"A\n\u001f",""]]}',
        )
        self.assertEqual(self.query(db, "select * from t where 0"), {"cols": ['a"b'], "rows": []})

    def test_keeps_the_message_of_each_database(self):
        db, other = self.open(), self.open()
        for sql, message in (
            ("select 1 2", 'near "2": syntax error'),
            ("select x" + "列" * 100, "no such column: x" + "列" * 79),
        ):
            self.assertEqual(self.query(db, sql), {"cols": [], "rows": [], "error": message})
            self.assertEqual(self.sqlite.error(db), message)
            self.assertEqual((self.sqlite.exec(db, "select 1"), self.sqlite.error(db)), (0, ""))
            self.assertEqual(self.sqlite.exec(db, sql), SQLITE_ERROR)
            self.assertEqual((self.sqlite.error(db), self.sqlite.error(other)), (message, ""))

        fails_midway = f"select abs(column1) n from (values (-1), ({-(2**63)}))"
        self.assertEqual(self.query(db, fails_midway), {"cols": ["n"], "rows": [[1]]})
        self.assertEqual(self.sqlite.error(db), "integer overflow")

    def test_has_eight_slots_and_refuses_other_ids(self):
        self.assertEqual([self.open() for _ in range(9)], [1, 2, 3, 4, 5, 6, 7, 8, 0])
        self.assertEqual(self.sqlite.close(3), 1)
        for db, sql in ((3, "select 1"), (0, "select 1"), (9, "select 1"), (1, None)):
            self.assertEqual(self.sqlite.exec(db, sql), -1)
            self.assertEqual(self.query(db, sql), {"cols": [], "rows": [], "error": "bad handle"})
        self.assertEqual((self.sqlite.error(3), self.sqlite.close(3)), ("bad handle", 0))
        self.assertEqual((self.open(None), self.open()), (0, 3))

    def test_failures_leave_nothing_allocated(self):
        engine = Library(self.sqlite.process, ENGINE, "sqlite3_")
        self.sqlite.close(self.open())
        before = engine.memory_used()
        self.assertEqual(self.open("missing/t.db"), 0)
        db = self.open()
        self.assertEqual(self.sqlite.exec(db, "nonsense"), SQLITE_ERROR)
        self.query(db, "select 1")
        self.sqlite.close(db)
        self.assertEqual(engine.memory_used(), before)

    def test_survives_an_answer_that_does_not_fit_in_memory(self):
        db = self.open()
        pid = self.sqlite.process.process.pid
        pages = int(Path(f"/proc/{pid}/statm").read_text().split()[0])
        limit = pages * resource.getpagesize() + 64 * 1024 * 1024
        resource.prlimit(pid, resource.RLIMIT_AS, (limit, limit))
        endless = "with t(x) as (select zeroblob(9999) union all select x from t) select x from t"
        self.assertEqual(self.query(db, endless)["error"], "out of memory")
        self.assertEqual(self.query(db, "select 1")["rows"], [[1]])
