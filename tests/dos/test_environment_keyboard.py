"""The environment under real key presses (Xvfb + xdotool through DOSBox's keyboard
controller and the BIOS): Alt-D opens and Esc closes the Driver pull-down, Alt-X and Y leave
the environment with the video mode reset."""
import unittest

from dosbox import Screen, require_vesk
from keyboard import run_keys


class EnvironmentKeyboard(unittest.TestCase):
    def test_alt_x_yes_leaves_through_the_bios_keyboard(self):
        exe = require_vesk()
        keys = [("sleep", 1.5), "alt+d", ("sleep", 0.4), "Escape", ("sleep", 0.4),
                "alt+x", ("sleep", 0.6), "y"]
        r = run_keys(["echo x > KREADY.TXT", "VESK", "SCRDUMP AFTER.BIN"], keys,
                     files={"VESK.EXE": exe}, timeout=60)
        after = Screen(r.file("AFTER.BIN"))
        self.assertEqual(after.text().strip(), "", "the exit set the video mode again")
        self.assertEqual(after.mode, 3)


if __name__ == "__main__":
    unittest.main()
