"""Runs one class of a unittest file, each of its tests in an empty folder.

Usage: python3 -m harness.unit FILE CLASS
"""

import importlib
import os
import sys
import tempfile
import unittest
from pathlib import Path


class ResultWithFolders(unittest.TextTestResult):
    base = os.getcwd()

    def startTest(self, test):
        os.chdir(tempfile.mkdtemp(dir=self.base))
        super().startTest(test)


def main(file, class_name):
    sys.path.insert(0, str(Path(file).parent))
    case = getattr(importlib.import_module(Path(file).stem), class_name)
    tests = unittest.defaultTestLoader.loadTestsFromTestCase(case)
    result = unittest.TextTestRunner(resultclass=ResultWithFolders).run(tests)
    return 0 if result.wasSuccessful() and result.testsRun and not result.skipped else 1


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
