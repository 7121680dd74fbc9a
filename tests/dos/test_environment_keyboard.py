"""The environment under real key presses (through the emulated keyboard controller and the
BIOS: xdotool on Xvfb for DOSBox 0.74, key events for DOSBox-X): Alt-D opens the Driver
pull-down, N steps NumLock State on, Ctrl-F2 saves it into the program file, Esc closes the
pull-down, Alt-X and Y leave the environment with the video mode reset. The saved byte shows
that the environment ran and took the keys. Alt-F opens the font selector, where Insert
marks a font for the driver; Ctrl-F2 saves the mark, a restart keeps it and VESK /i puts the
font into the driver. On DOSBox-X, where the screen can be captured, where the 8-dot text
lands in pixels."""
import os
import sys
import unittest

from dosbox import Screen, require_vesk
from keyboard import run_keys
from machines import DOSBOX, DOSBOX_X, on_machines

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from vesk_exe import CURRENT_FONT, NUMLOCK, VeskExe  # noqa: E402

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

    def test_font_marked_in_the_selector_survives_a_restart_and_reaches_the_driver(self):
        fontchk = os.path.join(os.environ.get("RESIDENT_DOS_DIR", ""), "FONTCHK.COM")
        if not os.path.exists(fontchk):
            self.skipTest("FONTCHK.COM not built (RESIDENT_DOS_DIR)")
        with open(require_vesk(), "rb") as f:
            original = f.read()
        # Shipped: the cursor on the New entry after the three fonts; two up is Vesk:8x14,
        # the one font not marked. Insert marks it and moves the cursor on to 8x16.
        first = [("sleep", 1.5), "alt+f", ("sleep", 0.5), "Up", ("sleep", 0.3), "Up", ("sleep", 0.3),
                 "Insert", ("sleep", 0.4), "ctrl+F2", ("sleep", 1.5), "Escape", ("sleep", 0.4),
                 "alt+x", ("sleep", 0.6), "y"]
        # After the restart the saved cursor is on 8x16: Up goes to 8x14, Ctrl-F2 saves that.
        second = [("sleep", 2.0), "alt+f", ("sleep", 0.5), "Up", ("sleep", 0.3), "ctrl+F2",
                  ("sleep", 1.5), "Escape", ("sleep", 0.4), "alt+x", ("sleep", 0.6), "y"]
        r = run_keys(["echo x > KREADY.TXT", "VESK", "VESK", "VESK /i", "ROWFONT 14", "FONTCHK F.BIN"],
                     first + second, files={"VESK.EXE": original, "FONTCHK.COM": fontchk}, timeout=90)
        saved = VeskExe(r.file("VESK.EXE"))
        kinds = [(rec.kind, rec.name.rstrip(b" ")) for rec in saved.records() if rec.kind & 0x1F == 0x02]
        self.assertEqual(kinds, [(0x82, b"Vesk:8x08"), (0x82, b"Vesk:8x14"), (0x82, b"Vesk:8x16")])
        self.assertEqual(saved.settings()[CURRENT_FONT], 1, "the restart took the saved cursor")
        font14 = next(rec for rec in saved.records() if rec.name.startswith(b"Vesk:8x14"))
        glyphs = saved.data[font14.offset + 21:font14.offset + 21 + 256 * 14]
        plane = r.file("F.BIN")[:8192]
        self.assertEqual(b"".join(plane[c * 32:c * 32 + 14] for c in range(256)), glyphs,
                         "a 14-line ROM font load gives the driver's 8x14")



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
        """Pixel row 18 once the environment's 640-pixel desktop is drawn: [(r, g, b)].
        Polled until the session's deadline, whose message then ends the test."""
        while True:
            w, h, rgba = session.screenshot()
            row = [tuple(rgba[4 * (18 * w + x):4 * (18 * w + x) + 3]) for x in range(w)]
            if w == 640 and len(set(row)) == 2:
                return row
            session.deadline.sleep(0.2)


if __name__ == "__main__":
    unittest.main()
