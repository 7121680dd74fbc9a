"""scripts/headless_run.py (what scripts/run.sh runs without a display): the text screen it
prints and the picture it writes, for a console message and for the environment."""
import os
import subprocess
import sys
import tempfile
import unittest

from deadline import Deadline, child_env
from dosbox import COLS, ROWS, Screen, require_vesk
from machines import DOSBOX, on_machines
from test_console_screens import usage_screen
from vgaimage import read_png

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "headless_run.py")
EXPECTED = os.path.join(HERE, "expected")
SCRIPT_GRACE = 15   # seconds the script has after its own deadline to stop DOSBox and report


def ega_rgb(v):
    """RGB of a 6-bit EGA colour value: bits 0-2 blue, green, red at two thirds, bits 3-5 at
    one third (the VGA's default DAC holds these 64 colours)."""
    return tuple(170 * (v >> bit & 1) + 85 * (v >> (bit + 3) & 1) for bit in (2, 1, 0))


# Palette registers: the BIOS's default for text modes, and the environment's set-up table.
BIOS_PALETTE = [0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F]
ENV_PALETTE = [0x00, 0x38, 0x3B, 0x03, 0x04, 0x3E, 0x3F, 0x07,
               0x00, 0x39, 0x3A, 0x01, 0x3C, 0x3F, 0x02, 0x07]


# scripts/headless_run.py (what scripts/run.sh runs) drives DOSBox 0.74.
@on_machines(DOSBOX)
class HeadlessRun(unittest.TestCase):
    def run_script(self, *args):
        exe = require_vesk()
        with tempfile.TemporaryDirectory(prefix="vesk-run-") as d:
            png, log = os.path.join(d, "screen.png"), os.path.join(d, "dosbox.log")
            # The script's own deadline ends first and reports; this one is for a hang.
            deadline = Deadline(120, "scripts/headless_run.py")
            p = subprocess.run([sys.executable, SCRIPT, "--exe", exe, "--png", png, "--log", log]
                               + list(args), capture_output=True, text=True,
                               env=child_env(deadline, SCRIPT_GRACE), timeout=deadline.left())
            picture = None
            if os.path.exists(png):
                with open(png, "rb") as f:
                    picture = read_png(f.read())
            return p, picture

    def screen_lines(self, p):
        lines = p.stdout.split("\n")
        self.assertGreater(len(lines), ROWS, p.stdout + p.stderr)
        return lines[:ROWS], lines[ROWS:]

    def assertRows(self, lines, expected, rows=range(ROWS)):
        for r in rows:
            self.assertEqual(lines[r], expected.chars[r].rstrip(" "), f"row {r}")

    def pixel(self, picture, x, y):
        width, _, rgb = picture
        return tuple(rgb[(y * width + x) * 3:(y * width + x) * 3 + 3])

    def test_usage_box_as_text_and_picture(self):
        p, picture = self.run_script("/x")
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(p.stderr, "", "no DOSBox, ALSA or SDL messages on the terminal")
        lines, rest = self.screen_lines(p)
        self.assertRows(lines, usage_screen())
        self.assertIn("screen.png", rest[0])
        # 9-dot, 16-line cells of mode 03h in the BIOS's colours.
        self.assertEqual(picture[:2], (720, 400))
        yellow, grey = ega_rgb(BIOS_PALETTE[0x0E]), ega_rgb(BIOS_PALETTE[0x07])
        # "█" in 7Eh at row 4, column 0 (its 9th column repeats the 8th), "▌" below it
        for x, y in [(0, 4 * 16), (8, 4 * 16 + 15), (2, 5 * 16 + 7)]:
            self.assertEqual(self.pixel(picture, x, y), yellow, (x, y))
        for x, y in [(5 * 9, 5 * 16), (40 * 9 + 4, 7 * 16 + 8)]:    # blanks in 70h inside the box
            self.assertEqual(self.pixel(picture, x, y), grey, (x, y))

    def test_environment_start_screen(self):
        p, picture = self.run_script()
        self.assertEqual(p.returncode, 0, p.stderr)
        lines, _ = self.screen_lines(p)
        self.assertRows(lines, Screen.load(os.path.join(EXPECTED, "start.txt")))
        # 8-dot cells in the environment's palette: the menu bar's grey, the desktop's
        # upper half block in colour 1 over colour 0.
        self.assertEqual(picture[:2], (640, 400))
        bar = ega_rgb(ENV_PALETTE[0x07])
        desk_fg, desk_bg = ega_rgb(ENV_PALETTE[0x01]), ega_rgb(ENV_PALETTE[0x00])
        self.assertEqual(self.pixel(picture, 0, 0), bar)
        self.assertEqual(self.pixel(picture, 60 * 8 + 3, 8), bar)
        self.assertEqual(self.pixel(picture, 3, 16 + 2), desk_fg)     # row 1, col 0: "▀"
        self.assertEqual(self.pixel(picture, 3, 16 + 12), desk_bg)
        self.assertEqual(self.pixel(picture, 8 + 3, 16 + 2), desk_bg)  # col 1: "▄"
        self.assertEqual(self.pixel(picture, 8 + 3, 16 + 12), desk_fg)

    def test_keys_open_the_driver_menu(self):
        p, picture = self.run_script("--keys", "alt+d")
        self.assertEqual(p.returncode, 0, p.stderr)
        lines, rest = self.screen_lines(p)
        self.assertRows(lines, Screen.load(os.path.join(EXPECTED, "driver.txt")))
        self.assertIn("with keys alt+d", rest[0])
        # "Install Driver" is current: colour 14 behind it (row 2, column 3).
        self.assertEqual(self.pixel(picture, 3 * 8 + 4, 2 * 16 + 1), ega_rgb(ENV_PALETTE[0x0E]))

    def test_a_menu_option_and_keys_after_it(self):
        # /s opens the Setup menu at start; Esc closes it and leaves the start screen.
        p, _ = self.run_script("--keys", "esc", "/s")
        lines, _ = self.screen_lines(p)
        self.assertRows(lines, Screen.load(os.path.join(EXPECTED, "start.txt")))

    def test_wrong_command_lines(self):
        for args, text in [(["--keys", "alt+d,nosuchkey"], "unknown key 'nosuchkey'"),
                           (["/x%PATH%"], "a DOS command line cannot carry it")]:
            with self.subTest(args=args):
                p, picture = self.run_script(*args)
                self.assertEqual(p.returncode, 2)
                self.assertIn(text, p.stderr)
                self.assertIsNone(picture)


if __name__ == "__main__":
    unittest.main()
