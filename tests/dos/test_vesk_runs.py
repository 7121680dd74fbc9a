"""Checks that the harness runs the built VESK.EXE and sees what it leaves on screen."""

import unittest

from dosbox import ScreenAssertions, require_vesk, run_and_dump
from machines import DOSBOX, DOSBOX_X, on_machines


@on_machines(DOSBOX, DOSBOX_X)
class VeskRunTest(ScreenAssertions, unittest.TestCase):
    def test_console_exit_leaves_the_banner_at_the_top(self):
        # Any unknown option ends with a console message; every console message starts
        # with the banner on a freshly set text mode: row 0 blank and row 1 the top
        # edge (DBh, 78 x DFh, DBh), both in attribute 0Eh.
        exe = require_vesk()
        r = run_and_dump(["VESK /x"], files={"VESK.EXE": exe}, timeout=20)
        s = r.screen()
        self.assertEqual(s.mode, 0x03)
        self.assertEqual(s.chars[0], " " * 80)
        self.assertEqual(s.chars[1], "█" + "▀" * 78 + "█")
        self.assertEqual(s.attrs[0], [0x0E] * 80)
        self.assertEqual(s.attrs[1], [0x0E] * 80)
        self.assertIn("Vesk", s.chars[2])


if __name__ == "__main__":
    unittest.main()
