"""Holds docs/architecture.md and the README to the tree: each path and name they cite is there.

A path is a word in backticks with a slash or a file's extension, or one that begins with a dot, as
`.clang-tidy` does. It is taken from the top of the tree, or else as the end of a path in it, as
`operators.h` is in the table of the C runtime. A DLL, an executable and c_runtime.c are made by the
build, so their names must stand in its files. A name is any other word in backticks that could be
one in C, C++, Python or CMake: in a row of the map's index it must stand in a file of that row, in
an entry of what changes together in a file of that entry, and elsewhere in some file of the tree.
And the line of cc64.bat that the README tells users to replace must be one of its lines.

The map names every source file, so that a file added later is named too. A word in backticks names
a file when it is the file's path from the top of the tree, or an end of that path after a slash
(`c_text.cpp`, `translate/c_text.cpp`), and no other file of the tree has that end.
"""

import os
import re
import unittest
from pathlib import Path

from harness import ROOT

DOCUMENTS = ["docs/architecture.md", "README.md"]
SKIPPED = {"build", ".git"}
CODE = re.compile(r"`([^`\n]+)`")
EXTENSION = re.compile(r"\.(c|h|cpp|py|md|txt|json|cmake|bat|sh|orvik|nir|ld|dll|exe)$")
NAME = re.compile(r"[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*$")
# What the build makes, a user types, a program makes at run time, or the example's C calls.
ELSEWHERE = ("build/", "./dev", "out2", "ORVIK_", "selfhost/", "orvikc_args.txt")
GENERATED = {"g_x", "l_n", "c_half", "fob_c_half"}
PRODUCT = re.compile(r"\.(dll|exe)$|^c_runtime\.c$")
DOTTED = re.compile(r"\.[a-z][\w.-]*(/[\w.-]+)*$")
# The two compilers, which an entry may name without citing their code.
PROGRAMS = {"orvikc", "tarnc"}
# The sources that the map must name: what is compiled or interpreted into a program or a library.
SOURCE_FOLDERS = {"compiler", "runtime", "bindings", "launchers", "support", "library"}
SOURCE = re.compile(r"\.(c|cpp|orvik)$")


def source_files():
    """Every file of the tree but the build's and git's."""
    files = []
    for folder, folders, names in os.walk(ROOT):
        folders[:] = [name for name in folders if folder != str(ROOT) or name not in SKIPPED]
        files += [os.path.relpath(os.path.join(folder, name), ROOT) for name in names]
    return files


def words_in(text):
    return set(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", text))


def is_end_of(path, place):
    return place == path or place.endswith("/" + path)


def prose(document):
    """The lines of a document outside its code blocks, where each is indented by four."""
    text = (ROOT / document).read_text()
    text = re.sub(r"^```.*?^```$", "", text, flags=re.MULTILINE | re.DOTALL)
    return [line for line in text.splitlines() if not line.startswith("    ")]


def cited(document):
    """The words in backticks of a document's prose, and the steps of its pipelines."""
    steps = re.findall(r"^ {4}  \|  (\S+/\S*)", (ROOT / document).read_text(), re.MULTILINE)
    return [word for line in prose(document) for word in CODE.findall(line)] + steps


class MapTest(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.files = source_files()
        cls.folders = {str(folder) for file in cls.files for folder in Path(file).parents}
        cls.text = {file: (ROOT / file).read_text(errors="replace") for file in cls.files}
        cls.words = set().union(
            *(words_in(text) for file, text in cls.text.items() if file not in DOCUMENTS)
        )

    def find(self, path):
        """The files and folders that a path in a document may mean."""
        path = path.rstrip("/")
        places = [place for place in [*self.files, *self.folders] if is_end_of(path, place)]
        return places or [file for file in self.files if is_end_of(path, file.rsplit(".", 1)[0])]

    def texts_under(self, path):
        """The text of a file, or of every file in a folder."""
        places = self.find(path)
        return "".join(
            text
            for file, text in self.text.items()
            if any(file == place or file.startswith(place + "/") for place in places)
        )

    def is_path(self, word):
        if word in self.files:
            return True
        plain = not any(sign in word for sign in " *\\~")
        return plain and ("/" in word or bool(EXTENSION.search(word)) or bool(DOTTED.match(word)))

    def test_every_path_exists(self):
        for document in DOCUMENTS:
            for word in cited(document):
                if self.is_path(word) and not word.startswith(ELSEWHERE):
                    with self.subTest(document=document, path=word):
                        if PRODUCT.search(word):
                            self.assertIn(word.rsplit(".", 1)[0], self.words, "no such product")
                        else:
                            self.assertTrue(self.find(word), "no such path")

    def test_every_name_stands_in_the_tree(self):
        for document in DOCUMENTS:
            for word in cited(document):
                if NAME.match(word) and word not in GENERATED and word not in self.files:
                    with self.subTest(document=document, name=word):
                        self.assertEqual(set(word.split("::")) - self.words, set())

    def test_each_name_of_the_index_is_in_a_file_of_its_row(self):
        lines = prose("docs/architecture.md")
        start = lines.index("## Where to change it")
        rows = [line for line in lines[start:] if line.startswith("| ") and "`" in line]
        self.assertGreater(len(rows), 40)
        for row in rows:
            with self.subTest(row=row):
                cells = row.removeprefix("| ").removesuffix(" |").split(" | ")
                self.assertEqual(len(cells), 3)
                paths = [word for word in CODE.findall(cells[1]) if self.is_path(word)]
                self.assertTrue(paths)
                words = words_in("".join(self.texts_under(path) for path in paths))
                names = CODE.findall(cells[2])
                self.assertEqual([name for name in names if set(name.split("::")) - words], [])

    def test_each_name_of_what_changes_together_is_in_a_file_of_its_entry(self):
        lines = prose("docs/architecture.md")
        start = lines.index("## What changes together")
        entries = "\n".join(lines[start:]).split("\n- ")[1:]
        self.assertGreater(len(entries), 8)
        for entry in entries:
            with self.subTest(entry=entry[:60]):
                words = CODE.findall(entry)
                paths = [word for word in words if self.is_path(word)]
                self.assertTrue(paths)
                known = words_in("".join(self.texts_under(path) for path in paths))
                names = [word for word in words if NAME.match(word) and word not in PROGRAMS]
                self.assertEqual([name for name in names if name not in known], [])

    def test_every_source_file_is_named(self):
        named = set()
        for word in set(cited("docs/architecture.md")):
            ends = [file for file in self.files if is_end_of(word, file)]
            named.update(ends if len(ends) == 1 else [])
        sources = [file for file in self.files if file.split("/")[0] in SOURCE_FOLDERS]
        unnamed = sorted(file for file in sources if SOURCE.search(file) and file not in named)
        self.assertEqual(unnamed, [], "name each by its path, or by an end of it that is its own")

    def test_the_line_that_the_readme_has_users_replace_is_in_cc64_bat(self):
        quoted = re.search(r"replace the line\s+`([^`]+)`", (ROOT / "README.md").read_text())
        self.assertIsNotNone(quoted)
        batch = (ROOT / "cmake/third-party/cc64.bat").read_text().splitlines()
        self.assertIn(quoted[1], batch)


if __name__ == "__main__":
    unittest.main()
