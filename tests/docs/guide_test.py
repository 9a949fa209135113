"""Builds and runs every example of the README, the guide and the page on errors, and holds it to its
comments.

The word after the opening fence chooses the compiler. An example that begins with `# NAME.orvik` is
a module for those after it.
"""

import re
import unittest

from harness import ROOT, build, wine, write
from harness.expect import differences

BUILDERS = {"orvik": "tcc64", "tarn": "tarnc"}
GUIDES = ["README.md", "docs/language.md", "docs/errors.md"]


class GuideTest(unittest.TestCase):
    def test_examples(self):
        guide = "".join((ROOT / name).read_text() for name in GUIDES)
        examples = re.findall(r"^```(\w+)\n(.*?)^```$", guide, re.MULTILINE | re.DOTALL)
        self.assertTrue(examples)
        for dialect, text in examples:
            if module := re.match(r"# (\w+\.orvik)\n", text):
                write(module[1], text)
                continue
            with self.subTest(text):
                result = wine(build(write("example.orvik", text), BUILDERS[dialect]))
                self.assertEqual(list(differences(text, result)), [])
