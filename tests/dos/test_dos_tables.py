"""The DOS Tables window in DOSBox under scripted keys and mouse: the Upcase Table as built in,
a mark set by a click and a run mapped by Enter, Right from 0xFF to 0x00, Import from DOS of
the collating table (DOSBox's is the identity), sixteen Enters over 0xA0..0xAF, a click with
the right button held, Save Changes, Restore Default, Import of the upper-case table (DOSBox
0.74 gives a file-name table of length 0: a " Message " box, nothing changes; DOSBox-X an
identity table of 128 bytes, which Import takes), Return. Then `VESK /i` writes the saved
tables into DOS, read back with CTRYTAB."""
import os
import sys
import unittest

from dosbox import Screen, ScreenAssertions, require_vesk
from envscript import SNAP, click, key, keys, right_click, run_environment, test_copy
from machines import DOSBOX, DOSBOX_X, on_machines
from test_install import country_tables

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from vesk_exe import VeskExe  # noqa: E402

EXPECTED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "expected")
UPCASE, SORT = 42, 300  # the tables' data in the settings block


def expected(name):
    return Screen.load(os.path.join(EXPECTED, name + ".txt"))


def code_cell(code):
    """A cell of a code in the table window, for the mouse: its character's column and row."""
    return 25 + 3 * (code % 16) + 1, 3 + code // 16


def builtin_upcase():
    t = list(range(0x80, 0x100))
    for i in range(16):
        t[0x20 + i], t[0x60 + i] = 0x80 + i, 0x90 + i
    t[0x71], t[0x77], t[0x79] = 0xF0, 0xF6, 0xF8
    return t


@on_machines(DOSBOX, DOSBOX_X)
class DosTables(ScreenAssertions, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.exe = require_vesk()
        script = [
            key("alt+o"), SNAP,
            # 'A' marked by a click, 0xF2..0xF4 mapped to 'A'..'C', then Right to 0xFF and on.
            click(*code_cell(0x41)), key("e"), keys(*["down"] * 7, "right", "right"),
            keys("enter", "enter", "enter"), keys(*["right"] * 11), SNAP,
            key("esc"), key("tab"), key("i"), SNAP,
            key("e"), keys(*["down"] * 8), key("ins"), keys("down", "down"), keys(*["enter"] * 16), SNAP,
            right_click(*code_cell(0xE0)), SNAP,
            key("esc"), key("ctrl+f2"),
            key("d"), SNAP,
            key("u"), key("i"), SNAP, key("space"), SNAP,
            key("esc"), SNAP,
            key("alt+x"), key("y"),
        ]
        cls.shots, cls.result = run_environment(
            script, cls.exe, commands=["VESK", "VESK /i", "CTRYTAB CT.BIN"], with_result=True,
            timeout=90)

    def test_screens(self):
        # The last Import: a box on DOSBox 0.74, the identity table taken on DOSBox-X.
        imported = (["dos_import_box", "dos_upcase_after_import"] if self.machine == DOSBOX
                    else ["dos_upcase_imported_identity"] * 2)
        names = ["dos_upcase", "dos_upcase_edited", "dos_sort_imported", "dos_sort_mapped",
                 "dos_sort_right_click", "dos_sort_default"] + imported + ["bar_dos"]
        self.assertEqual(len(self.shots), len(names), "snapshots taken")
        for i, (shot, name) in enumerate(zip(self.shots, names)):
            with self.subTest(snapshot=i, screen=name):
                self.assertScreen(shot, expected(name), msg=f"snapshot {i}: {name}")

    def test_saved_tables(self):
        before = VeskExe(test_copy(self.exe)).settings()
        after = VeskExe(self.result.file("VESK.EXE")).settings()
        upcase = builtin_upcase()
        upcase[0x72:0x75] = [0x41, 0x42, 0x43]
        self.assertEqual(list(after[UPCASE:UPCASE + 128]), upcase)
        sort = list(range(256))
        sort[0xA0:0xB0] = range(0x80, 0x90)
        sort[0xE0] = 0x90
        self.assertEqual(list(after[SORT:SORT + 256]), sort)
        # Nothing else in the block changed: the default copies are the built-in tables.
        self.assertEqual(after[:UPCASE], before[:UPCASE])
        self.assertEqual(after[UPCASE + 128:SORT], before[UPCASE + 128:SORT])
        self.assertEqual(after[SORT + 256:], before[SORT + 256:])

    def test_installation_puts_the_saved_tables_into_dos(self):
        tables = country_tables(self.result.file("CT.BIN"))
        upcase = builtin_upcase()
        upcase[0x72:0x75] = [0x41, 0x42, 0x43]
        self.assertEqual(tables[2][:2], (0, 0x80))
        self.assertEqual(list(tables[2][2][:128]), upcase)
        sort = list(range(256))
        sort[0xA0:0xB0] = range(0x80, 0x90)
        sort[0xE0] = 0x90
        self.assertEqual(tables[6][:2], (0, 0x100))
        self.assertEqual(list(tables[6][2]), sort)
        if self.machine == DOSBOX:
            # DOSBox 0.74 keeps no file-name upper-case table of ours: its ID 4 answer has
            # length 0 and is left alone.
            self.assertEqual(tables[4][:2], (0, 0))
        else:
            self.assertEqual(tables[4][:2], (0, 0x80))
            self.assertEqual(list(tables[4][2][:128]), upcase)


if __name__ == "__main__":
    unittest.main()
