"""Keyboard macros under real key presses (DOSBox 0.74: Xvfb + xdotool through the keyboard
controller and the BIOS; DOSBox-X: its key events), with the shipped settings (IntTrace ON: start-up traces INT 16h to the BIOS and
the filter goes in front): F9, the trigger Q, Alt-D N Esc recorded while they step NumLock
State, F10; Q replays them, Ctrl-F2 saves, Alt-X and Y leave. The saved byte shows both the
recording and the replay; RESCHK before and after shows INT 16h given back."""
import os
import sys
import unittest

from dosbox import Screen, require_vesk
from keyboard import run_keys
from machines import DOSBOX, DOSBOX_X, bios_vectors, on_machines
from test_install import ResCheck

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from vesk_exe import NUMLOCK, VeskExe  # noqa: E402

NUMLOCK_ON, NUMLOCK_OFF = 1, 2  # OFF (shipped), then "--", then ON
FONT_KIND = 0x02


@on_machines(DOSBOX, DOSBOX_X)
class MacrosKeyboard(unittest.TestCase):
    def test_record_replay_and_the_vector_after_alt_x(self):
        with open(require_vesk(), "rb") as f:
            original = f.read()
        keys = [("sleep", 1.5), "F9", ("sleep", 0.5), "q", ("sleep", 0.4),
                "alt+d", ("sleep", 0.4), "n", ("sleep", 0.3), "Escape", ("sleep", 0.3),
                "F10", ("sleep", 1.2), "q", ("sleep", 0.8),
                "ctrl+F2", ("sleep", 1.5), "alt+x", ("sleep", 0.6), "y"]
        r = run_keys(["RESCHK", "ren RESCHK.BIN R0.BIN", "echo x > KREADY.TXT", "VESK", "RESCHK",
                      "SCRDUMP AFTER.BIN"], keys, files={"VESK.EXE": original}, timeout=60)
        self.assertEqual(VeskExe(original).settings()[NUMLOCK], NUMLOCK_OFF, "shipped NumLock State")
        self.assertEqual(VeskExe(r.file("VESK.EXE")).settings()[NUMLOCK], NUMLOCK_ON,
                         "N stepped NumLock State while recorded and again when Q replayed it")
        before, after = ResCheck(r.file("R0.BIN")), ResCheck(r.file("RESCHK.BIN"))
        self.assertEqual(before.vectors[0x16], bios_vectors()[0x16])
        self.assertEqual(after.vectors[0x16], before.vectors[0x16], "INT 16h as before the environment")
        self.assertEqual(Screen(r.file("AFTER.BIN")).text().strip(), "", "the exit set the video mode again")

    def test_a_macro_replayed_into_a_dialogs_input_line(self):
        # Recorded at the menu bar (where plain letters do nothing): F9, the trigger Q, "abc",
        # F10. A modal dialog sees no global keys, but the filter replays in any loop that
        # polls the keyboard: Q in the font selector's Rename dialog types "abc" into its name
        # line, Enter renames the font, and Ctrl-F2 saves the name the replay typed.
        with open(require_vesk(), "rb") as f:
            original = f.read()
        keys = [("sleep", 1.5), "F9", ("sleep", 0.5), "q", ("sleep", 0.4), "a", "b", "c", ("sleep", 0.3),
                "F10", ("sleep", 1.2), "alt+f", ("sleep", 0.4), "Up", ("sleep", 0.3), "F6", ("sleep", 0.5),
                "q", ("sleep", 0.8), "Return", ("sleep", 0.4),
                "ctrl+F2", ("sleep", 1.5), "Escape", ("sleep", 0.3), "alt+x", ("sleep", 0.6), "y"]
        r = run_keys(["echo x > KREADY.TXT", "VESK"], keys, files={"VESK.EXE": original}, timeout=60)
        names = [x.name.rstrip(b" ") for x in VeskExe(r.file("VESK.EXE")).records() if x.kind & 0x7F == FONT_KIND]
        self.assertEqual(names, [b"Vesk:8x08", b"Vesk:8x14", b"abc"], "the replayed keys named the third font")

if __name__ == "__main__":
    unittest.main()
