"""Runs one unittest file for ctest: exit 0 all passed, 1 a failure, 77 something skipped.

    run_unittest.py [--machine dosbox|dosbox-x] TEST_FILE.py

A file whose tests were skipped (VESK.EXE not built yet, a missing tool) is reported
to ctest as skipped rather than passed, so a skip is never mistaken for a pass.
With --machine only the test classes on that DOS machine run (machines.py; a class
without the decorator is on dosbox), so each machine's half of a file is its own ctest test.
"""

import importlib.util
import os
import sys
import unittest

SKIPPED = 77


def each_test(suite):
    for t in suite:
        if isinstance(t, unittest.TestSuite):
            yield from each_test(t)
        else:
            yield t


def main():
    args = sys.argv[1:]
    machine = None
    if len(args) == 3 and args[0] == "--machine":
        machine, args = args[1], args[2:]
    if len(args) != 1:
        sys.exit("usage: run_unittest.py [--machine NAME] TEST_FILE.py")
    path = os.path.abspath(args[0])
    sys.path.insert(0, os.path.dirname(path))
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    name = os.path.splitext(os.path.basename(path))[0]
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    sys.modules[name] = module
    spec.loader.exec_module(module)
    suite = unittest.defaultTestLoader.loadTestsFromModule(module)
    if machine is not None:
        suite = unittest.TestSuite(t for t in each_test(suite)
                                   if getattr(t, "machine", "dosbox") == machine)
    if suite.countTestCases() == 0:
        print(f"{path}: no tests found")
        return 1
    result = unittest.TextTestRunner(verbosity=2, stream=sys.stdout).run(suite)
    if not result.wasSuccessful():
        return 1
    if result.skipped:
        for test, reason in result.skipped:
            print(f"SKIPPED {test.id()}: {reason}")
        return SKIPPED
    return 0


if __name__ == "__main__":
    sys.exit(main())
