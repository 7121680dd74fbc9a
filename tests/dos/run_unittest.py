"""Runs one unittest file for ctest: exit 0 all passed, 1 a failure, 77 something skipped.

    run_unittest.py [--machine dosbox|dosbox-x] [--budget SECONDS] TEST_FILE.py

A file whose tests were skipped (VESK.EXE not built yet, a missing tool) is reported
to ctest as skipped rather than passed, so a skip is never mistaken for a pass.
With --machine only the test classes on that DOS machine run (machines.py; a class
without the decorator is on dosbox), so each machine's half of a file is its own ctest test.
With --budget the file runs under that many seconds (scaled, see deadline.py): every run's
deadline ends with the budget at the latest, the tests not started by then are reported as
not run, and a file still busy BUDGET_GRACE seconds later prints where it is and ends, so
ctest's own timeout (the scaled budget plus more than that grace, tests/dos/CMakeLists.txt)
never has to stop it unheard.
"""

import faulthandler
import importlib.util
import os
import sys
import unittest

import deadline

SKIPPED = 77
# Seconds a run in progress has, once the budget has ended, to stop its machine and report.
BUDGET_GRACE = 20


class BudgetResult(unittest.TextTestResult):
    """Stops the file once its budget has ended: the tests after the one that was running
    then (its run ended with the budget's message) are not run."""

    def stopTest(self, test):
        super().stopTest(test)
        left = deadline.budget_left()
        if left is not None and left <= 0:
            self.stop()


def each_test(suite):
    for t in suite:
        if isinstance(t, unittest.TestSuite):
            yield from each_test(t)
        else:
            yield t


def main():
    args = sys.argv[1:]
    machine = budget = None
    while len(args) >= 3 and args[0] in ("--machine", "--budget"):
        if args[0] == "--machine":
            machine = args[1]
        else:
            budget = deadline.scaled(float(args[1]))
        args = args[2:]
    if len(args) != 1:
        sys.exit("usage: run_unittest.py [--machine NAME] [--budget SECONDS] TEST_FILE.py")
    if budget is not None:
        deadline.set_budget(budget)
        faulthandler.dump_traceback_later(budget + BUDGET_GRACE, exit=True)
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
    result = unittest.TextTestRunner(verbosity=2, stream=sys.stdout,
                                     resultclass=BudgetResult).run(suite)
    if result.shouldStop and budget is not None:
        print(f"the test file's time budget of {budget:g} s ended: the tests after the last "
              "one shown did not run")
        return 1
    if not result.wasSuccessful():
        return 1
    if result.skipped:
        for test, reason in result.skipped:
            print(f"SKIPPED {test.id()}: {reason}")
        return SKIPPED
    return 0


if __name__ == "__main__":
    sys.exit(main())
