"""The environment under real key presses (through the emulated keyboard controller and the
BIOS: xdotool on Xvfb for DOSBox 0.74, key events for DOSBox-X): Alt-D opens the Driver
pull-down, N steps NumLock State on, Ctrl-F2 saves it into the program file, Esc closes the
pull-down, Alt-X and Y leave the environment with the video mode reset. The saved byte shows
that the environment ran and took the keys. On DOSBox-X, where the screen can be captured,
where the 8-dot text lands in pixels."""
import os
import sys
import time
import unittest

from dosbox import Screen, require_vesk
from keyboard import run_keys
from machines import DOSBOX, DOSBOX_X, on_machines

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from vesk_exe import NUMLOCK, VeskExe  # noqa: E402

NUMLOCK_LEAVE, NUMLOCK_OFF = 0, 2  # "--" follows "OFF", the shipped value


@on_machines(DOSBOX, DOSBOX_X)
class EnvironmentKeyboard(unittest.TestCase):
    def test_option_changed_and_saved_by_keys_then_alt_x_yes_leaves(self):
        with open(require_vesk(), "rb") as f:
            original = f.read()
        keys = [("sleep", 1.5), "alt+d", ("sleep", 0.4), "n", ("sleep", 0.4),
                "ctrl+F2", ("sleep", 1.5), "Escape", ("sleep", 0.4),
                "alt+x", ("sleep", 0.6), "y"]
        r = run_keys(["echo x > KREADY.TXT", "VESK", "SCRDUMP AFTER.BIN"], keys,
                     files={"VESK.EXE": original}, timeout=60)
        saved = r.file("VESK.EXE")
        self.assertNotEqual(saved, original, "Ctrl-F2 rewrote the program file")
        before = VeskExe(original)
        self.assertEqual(before.settings()[NUMLOCK], NUMLOCK_OFF, "shipped NumLock State")
        after = VeskExe(saved)
        self.assertEqual(after.settings()[NUMLOCK], NUMLOCK_LEAVE, "N stepped NumLock State")
        want = bytearray(before.data)
        want[before.settings_file_offset + NUMLOCK] = NUMLOCK_LEAVE
        self.assertEqual(bytes(after.data), bytes(want), "only the NumLock byte changed")
        after_screen = Screen(r.file("AFTER.BIN"))
        self.assertEqual(after_screen.text().strip(), "", "the exit set the video mode again")
        self.assertEqual(after_screen.mode, 3)


# Only the DOSBox-X runs can take pixel screenshots.
@on_machines(DOSBOX_X)
class EnvironmentPixels(unittest.TestCase):
    def test_8_dot_text_is_shown_one_pixel_to_the_left(self):
        # The environment selects 8-dot characters with horizontal panning 0 and then line
        # graphics on. A VGA shifts by the 9-dot rule (0 = 1 pixel) only with 9-dot clocks;
        # DOSBox-X applies it whenever the line-graphics bit is set (docs/testing.md), so
        # here cell column c starts at pixel 8c - 1 and the screen is 640 pixels wide.
        import dosboxx
        with dosboxx.Session(["echo x> KREADY.TXT", "VESK", "SCRDUMP AFTER.BIN"],
                             files={"VESK.EXE": require_vesk()}, timeout=60) as s:
            s.wait_file("KREADY.TXT")
            row = self.desktop_pixels(s)
            s.send(["alt+x", ("sleep", 0.5), "y"])
            self.assertEqual(Screen(s.finish().file("AFTER.BIN")).mode, 3)
        # Pixel row 18 is scan line 2 of text row 1: the desktop's upper halves (DFh, even
        # columns) show their foreground, the lower halves (DCh, odd columns) their background.
        upper, lower = row[0], row[7]
        self.assertNotEqual(upper, lower)
        want = [upper if (x + 1) // 8 % 2 == 0 else lower for x in range(639)]
        self.assertEqual(row[:639], want, "cell boundaries at 8c - 1")

    def desktop_pixels(self, session):
        """Pixel row 18 once the environment's 640-pixel desktop is drawn: [(r, g, b)]."""
        deadline = time.monotonic() + 30
        while True:
            w, h, rgba = session.screenshot()
            row = [tuple(rgba[4 * (18 * w + x):4 * (18 * w + x) + 3]) for x in range(w)]
            if w == 640 and len(set(row)) == 2:
                return row
            self.assertLess(time.monotonic(), deadline, f"no desktop drawn ({w}x{h})")
            time.sleep(0.2)


if __name__ == "__main__":
    unittest.main()
