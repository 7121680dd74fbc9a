"""Checks of the headless DOSBox harness: screen dumps, files, machine options, timeouts."""

import os
import select
import struct
import subprocess
import sys
import tempfile
import time
import unittest
from unittest import mock

from dosbox import (CELL_CHARS, COLS, ROWS, DosError, Screen, ScreenAssertions, run_and_dump,
                    run_dos, screen_diff)
from machines import DOSBOX, DOSBOX_X, on_machines


def blank_screen():
    return Screen(chars=[" " * COLS] * ROWS, attrs=[[0x07] * COLS for _ in range(ROWS)])


def scrfill_screen():
    """The screen SCRFILL paints on a blank screen, from the pattern it documents."""
    s = blank_screen()
    chars = [list(r) for r in s.chars]
    for i in range(256):
        row, col = 4 + i // 64, 8 + i % 64
        chars[row][col] = CELL_CHARS[i]
        s.attrs[row][col] = (7 * i + 0x13) & 0xFF
    chars[24] = ["Ж"] * COLS
    s.attrs[24] = [0x1E] * COLS
    s.chars = ["".join(r) for r in chars]
    s.cursor, s.mode = (12, 37), 0x03
    return s


@on_machines(DOSBOX, DOSBOX_X)
class ScreenDumpTest(ScreenAssertions, unittest.TestCase):
    """One DOSBox run; a dump after every command shows what that command left."""

    COMMANDS = ["rem", "SCRFILL", "rem", "echo hello", "SCRDUMP EXTRA.BIN", "SCRFILL 1",
                "cls", "echo Привет, мир"]

    @classmethod
    def setUpClass(cls):
        cls.result = run_and_dump(cls.COMMANDS)
        cls.screens = cls.result.screens

    def test_run_starts_on_a_blank_text_screen(self):
        expected = blank_screen()
        expected.cursor, expected.mode = (0, 0), 0x03
        self.assertScreen(self.screens[0], expected)
        self.assertEqual(self.screens[0].page, 0)

    def test_bios_written_cells_and_cursor_read_back_exactly(self):
        # SCRFILL leaves the cursor mid-row: any CR/LF or prompt from the shell between
        # the command and the dump would move it or change cells.
        self.assertScreen(self.screens[1], scrfill_screen())

    def test_shell_writes_nothing_between_commands(self):
        self.assertScreen(self.screens[2], scrfill_screen(), msg="after rem")
        expected = scrfill_screen()
        expected.chars[12] = expected.chars[12][:37] + "hello" + expected.chars[12][42:]
        expected.cursor = (13, 0)
        self.assertScreen(self.screens[3], expected, msg="after echo hello")

    def test_a_dump_does_not_disturb_the_screen(self):
        extra = self.result.screen("EXTRA.BIN")
        self.assertEqual(extra.cell_bytes(), self.screens[3].cell_bytes())
        self.assertEqual(self.screens[4].cell_bytes(), self.screens[3].cell_bytes())
        self.assertEqual(self.screens[4].cursor, self.screens[3].cursor)

    def test_cursor_comes_from_the_active_page(self):
        # SCRFILL 1 also puts page 1's cursor at row 20, column 5 and selects page 1.
        s = self.screens[5]
        self.assertEqual((s.page, s.cursor), (1, (20, 5)))
        self.assertEqual((self.screens[1].page, self.screens[1].cursor), (0, (12, 37)))

    def test_commands_carry_code_page_866_text(self):
        expected = blank_screen()
        expected.chars[0] = "Привет, мир".ljust(80)
        expected.cursor = (1, 0)
        self.assertScreen(self.screens[7], expected)
        self.assertEqual(self.screens[7].cell_bytes()[:4], bytes([0x8F, 0x07, 0xE0, 0x07]))

    def test_bios_data_area_follows_the_cells(self):
        s = self.screens[1]
        self.assertEqual(len(s.bda), 256)
        self.assertEqual(s.bda_word(0x4A), 80)        # columns
        self.assertEqual(s.bda[0x84], 24)             # rows - 1
        self.assertEqual(s.bda_word(0x50), 37 | 12 << 8)


@on_machines(DOSBOX, DOSBOX_X)
class FilesTest(unittest.TestCase):
    def test_files_go_in_and_come_back(self):
        data = bytes(range(256)) * 3
        with tempfile.NamedTemporaryFile("wb", suffix=".txt", delete=False) as host:
            host.write(b"from a host path\r\n")
        try:
            r = run_dos(["copy DATA.BIN OUT.BIN", "copy SUB\\IN.TXT SUB\\COPY.TXT",
                         "echo written> NOTE.TXT", "md NEWDIR", "copy DATA.BIN NEWDIR\\X.BIN"],
                        files={"data.bin": data, "sub/in.txt": host.name})
        finally:
            os.unlink(host.name)
        self.assertEqual(r.file("out.bin"), data)
        self.assertEqual(r.file("Sub/Copy.txt"), b"from a host path\r\n")
        self.assertEqual(r.file("SUB\\COPY.TXT"), b"from a host path\r\n")
        self.assertEqual(r.file("NOTE.TXT"), b"written\r\n")
        self.assertEqual(r.file("newdir/x.bin"), data)
        self.assertEqual(r.written(), {"OUT.BIN", "SUB\\COPY.TXT", "NOTE.TXT", "NEWDIR\\X.BIN"})
        self.assertTrue(r.has_file("DATA.BIN") and r.has_file("SCRDUMP.COM"))
        with self.assertRaises(AssertionError):
            r.file("NEVER.BIN")

    def test_hung_run_is_stopped_at_the_timeout(self):
        start = time.monotonic()
        with self.assertRaises(DosError) as cm:
            run_dos(["pause"], timeout=3)      # headless, no key ever comes
        self.assertLess(time.monotonic() - start, 10)
        self.assertIn("did not exit within 3 s", str(cm.exception))


@on_machines(DOSBOX, DOSBOX_X)
class TimeLimitTest(unittest.TestCase):
    """A run's limit is its timeout times VESK_TEST_TIME_SCALE, and never later than the end
    of the test file's budget (VESK_TEST_BUDGET_END, which run_unittest.py sets)."""

    # environment, timeout, what the failure says, least and most seconds the run takes
    CASES = [
        (lambda: {"VESK_TEST_TIME_SCALE": "2"}, 2,
         "did not exit within 2 s (4 s with VESK_TEST_TIME_SCALE=2)", 4, 12),
        (lambda: {"VESK_TEST_TIME_SCALE": "1", "VESK_TEST_BUDGET_END": repr(time.time() + 3)},
         60, "did not exit within the rest of its test file's time budget", 2.5, 12),
    ]

    def test_limits(self):
        for env, timeout, message, least, most in self.CASES:
            with self.subTest(message=message):
                with mock.patch.dict(os.environ, env()):
                    start = time.monotonic()
                    with self.assertRaises(DosError) as cm:
                        run_dos(["pause"], timeout=timeout)    # headless: no key ever comes
                    took = time.monotonic() - start
                self.assertIn(message, str(cm.exception))
                self.assertGreater(took, least)
                self.assertLess(took, most)


# A test file for run_unittest.py: its first test's run outlasts the file's budget.
OVER_BUDGET = """import unittest
from dosbox import run_dos

class OverBudget(unittest.TestCase):
    def test_1_hangs(self):
        run_dos(["pause"], timeout=60)

    def test_2_after(self):
        print("the second test ran")
"""


class FileBudgetTest(unittest.TestCase):
    def test_the_budget_ends_the_run_in_progress_and_the_file(self):
        runner = os.path.join(os.path.dirname(os.path.abspath(__file__)), "run_unittest.py")
        with tempfile.TemporaryDirectory(prefix="vesk-budget-") as d:
            path = os.path.join(d, "test_over_budget.py")
            with open(path, "w") as f:
                f.write(OVER_BUDGET)
            env = dict(os.environ, VESK_TEST_TIME_SCALE="1")
            env.pop("VESK_TEST_BUDGET_END", None)
            start = time.monotonic()
            p = subprocess.run([sys.executable, runner, "--budget", "3", path], env=env,
                               capture_output=True, text=True, timeout=50)
            took = time.monotonic() - start
        out = p.stdout + p.stderr
        self.assertEqual(p.returncode, 1, out)
        self.assertLess(took, 20, out)
        self.assertIn("did not exit within the rest of its test file's time budget", out)
        self.assertIn("the test file's time budget of 3 s ended", out)
        self.assertNotIn("the second test ran", out)


class LateSelect:
    """select as a busy machine gives it to the test process: the first wait wakes up only
    after its whole timeout and half a second more (the process got no processor), by which
    time the runner's own wait has ended and answered."""

    def __init__(self):
        self.late = True

    def select(self, r, w, x, timeout=None):
        if self.late:
            self.late = False
            time.sleep(timeout + 0.5)
            return select.select(r, w, x, 2.0)
        return select.select(r, w, x, timeout)


@on_machines(DOSBOX_X)
class RunnerWaitTest(unittest.TestCase):
    def test_a_file_never_written_ends_with_the_deadline_message(self):
        # The runner's wait for a file is derived from the run's deadline; when it runs out,
        # the run reports its deadline, not the runner's wait, even when the runner's answer
        # is read first.
        import dosboxx
        with dosboxx.Session(["pause"], timeout=4) as s:
            with mock.patch.object(dosboxx, "select", LateSelect()):
                with self.assertRaises(DosError) as cm:
                    s.wait_file("NEVER.TXT")
        message = str(cm.exception)
        self.assertIn("exceeded its 4 s timeout", message)
        self.assertNotIn("no file", message)


@on_machines(DOSBOX, DOSBOX_X)
class MachineOptionsTest(unittest.TestCase):
    """The run options reach DOSBox: SYSPROBE sees a different machine for each."""

    # options, display combination code present (int 10h 1A00h), upper memory linked,
    # first block of strategy 80h in upper memory on each machine (the design notes measured
    # D001h in DOSBox 0.74; DOSBox-X's free upper memory starts at CC00h, at CA00h on its EGA)
    CASES = [
        ({}, True, True, {DOSBOX: 0xD001, DOSBOX_X: 0xCC01}),
        ({"umb": False}, True, False, None),
        ({"machine": "ega"}, False, True, {DOSBOX: 0xD001, DOSBOX_X: 0xCA01}),
        ({"machine": "vgaonly", "ems": True}, True, True, {DOSBOX: 0xD001, DOSBOX_X: 0xCC01}),
    ]

    def test_options_change_what_dos_reports(self):
        for options, has_1a, umb_linked, upper_seg in self.CASES:
            with self.subTest(options=options):
                r = run_dos(["SYSPROBE"], **options)
                ax_1a, bx_1a, link_cf, alloc_cf, seg, kb = struct.unpack(
                    "<6H", r.file("SYSPROBE.BIN"))
                self.assertEqual(ax_1a & 0xFF == 0x1A, has_1a, f"AX after 1A00h: {ax_1a:04X}")
                if has_1a:
                    self.assertEqual(bx_1a & 0xFF, 0x08, "active display: VGA colour")
                self.assertEqual(link_cf == 0, umb_linked)
                self.assertEqual(alloc_cf, 0)
                if upper_seg is None:
                    self.assertLess(seg, 0xA000, f"block at {seg:04X}")
                else:
                    self.assertEqual(seg, upper_seg[self.machine], f"block at {seg:04X}")
                self.assertEqual(kb, 640)


class ScreenTextTest(unittest.TestCase):
    """The expected-screen text form and the failure diff."""

    def every_value_screen(self):
        chars = ["".join(CELL_CHARS[(r * COLS + c) % 256] for c in range(COLS))
                 for r in range(ROWS)]
        attrs = [[(r * 7 + c * 3) % 256 for c in range(COLS)] for r in range(ROWS)]
        attrs[3] = [0x1E] * 40 + [0x07] * 40
        return Screen(chars=chars, attrs=attrs, cursor=(24, 79), mode=0x03)

    def test_text_form_round_trips_every_byte(self):
        s = self.every_value_screen()
        back = Screen.from_text(s.to_text())
        self.assertEqual(screen_diff(back, s), "")
        self.assertEqual(back.cell_bytes(), s.cell_bytes())
        self.assertEqual((back.cursor, back.mode), ((24, 79), 0x03))
        self.assertIn("\n1E*40 07*40\n", s.to_text())

    def test_attribute_rows(self):
        rows = ["07*80"] * ROWS
        good = [("07*8 1E 1e 70*70", [7] * 8 + [0x1E] * 2 + [0x70] * 70),
                (" ".join(["4F"] * 80), [0x4F] * 80)]
        for line, cells in good:
            with self.subTest(line=line):
                text = "[chars]\n" + "\n" * ROWS + "[attrs]\n" + "\n".join([line] + rows[1:])
                self.assertEqual(Screen.from_text(text).attrs[0], cells)
        for line in ["07*79", "07*81", "07*40 G7*40", "07*0 07*80", "100*80", "07*80x"]:
            with self.subTest(line=line):
                text = "[chars]\n" + "\n" * ROWS + "[attrs]\n" + "\n".join([line] + rows[1:])
                with self.assertRaisesRegex(ValueError, "attrs row 0"):
                    Screen.from_text(text)

    def test_character_rows(self):
        lines = ["Привет, мир ░▒▓", "x" * 80] + [""] * (ROWS - 2)
        s = Screen.from_text("# comment\ncursor 1 2\n[chars]\n" + "\n".join(lines) + "\n")
        self.assertEqual(s.chars[0], "Привет, мир ░▒▓".ljust(80))
        self.assertEqual(s.cell_bytes()[:4], bytes([0x8F, 0x07, 0xE0, 0x07]))
        self.assertEqual(s.attrs, [[0x07] * 80] * ROWS)
        self.assertEqual((s.cursor, s.mode), ((1, 2), None))
        for bad in [["x" * 81] + [""] * 24, ["é"] + [""] * 24, [""] * 24]:
            with self.subTest(first=bad[0] if bad else None):
                with self.assertRaises(ValueError):
                    Screen.from_text("[chars]\n" + "\n".join(bad))

    def test_diff_points_at_the_differences(self):
        expected = Screen.from_text("cursor 5 0\n[chars]\n" + "\n".join(["abc"] * ROWS))
        actual = Screen.from_text("[chars]\n" + "\n".join(["abc"] * ROWS))
        actual.cursor = (5, 0)
        self.assertEqual(screen_diff(actual, expected), "")
        actual.chars[3] = "aXc".ljust(80)
        actual.attrs[7][10:12] = [0x1E, 0x1E]
        actual.cursor = (6, 1)
        diff = screen_diff(actual, expected)
        self.assertIn("cursor: expected row/col (5, 0), got (6, 1)", diff)
        self.assertIn("row  3, columns 1:", diff)
        self.assertIn("  actual   |aXc", diff)
        self.assertIn("row  7, columns 10-11:", diff)
        self.assertIn("attrs expected 07*2 actual 1E*2 at columns 10-11", diff)
        self.assertNotIn("row  0", diff)
        self.assertNotIn("row  7", screen_diff(actual, expected, rows=range(0, 5)))


if __name__ == "__main__":
    unittest.main()
