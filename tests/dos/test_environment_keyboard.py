"""The environment under real key presses (Xvfb + xdotool through DOSBox's keyboard
controller and the BIOS): Alt-D opens the Driver pull-down, N steps NumLock State on,
Ctrl-F2 saves it into the program file, Esc closes the pull-down, Alt-X and Y leave the
environment with the video mode reset. The saved byte shows that the environment ran and
took the keys."""
import os
import sys
import unittest

from dosbox import Screen, require_vesk
from keyboard import run_keys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from vesk_exe import NUMLOCK, VeskExe  # noqa: E402

NUMLOCK_LEAVE, NUMLOCK_OFF = 0, 2  # "--" follows "OFF", the shipped value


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


if __name__ == "__main__":
    unittest.main()
