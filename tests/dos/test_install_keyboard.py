"""The installed driver at the keyboard level (Xvfb and xdotool): after VESK /i the shipped
layouts switch on the Shift keys and keys arrive translated into code page 866.

Shipped layouts (their documented settings): English, hot key LeftShift; Russian, hot key
RightShift; the current layout after installation is Russian; Enable/Disable is
LeftShift+Esc. The key that gives "q" on a US keyboard gives 0xA9 in the Russian layout.
Events go 50 ms apart with a quarter second after each key or tap (a layout switch sends
the keyboard an LED command, and DOSBox drops scan codes that wait while one arrives): the
shipped FastKey setting makes the typematic delay 250 ms, so a Shift held that long would
repeat and be no tap.
"""
import os
import sys
import tempfile
import unittest

from dosbox import require_vesk
from keyboard import key_codes, run_keys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from vesk_exe import INT_TRACE, RELEASE_INFO, VeskExe  # noqa: E402

Q_LATIN, Q_RUSSIAN = 0x1071, 0x10A9
PAUSE = ("sleep", 0.25)
LSHIFT_TAP = [("down", "shift"), ("up", "shift"), PAUSE]
RSHIFT_TAP = [("down", "rshift"), ("up", "rshift"), PAUSE]
Q = ["q", PAUSE]
TOGGLE = ["shift+Escape", PAUSE]
KEYS = Q + LSHIFT_TAP + Q + RSHIFT_TAP + Q + TOGGLE + Q + TOGGLE + Q
# Russian, LeftShift -> English, RightShift -> Russian, driver off: untranslated, on again.
EXPECTED = [Q_RUSSIAN, Q_LATIN, Q_RUSSIAN, Q_LATIN, Q_RUSSIAN]


class InstalledDriverKeys(unittest.TestCase):
    def run_with(self, exe, before=()):
        r = run_keys(list(before) + ["VESK /i", "KEYREC 5"], KEYS, files={"VESK.EXE": exe},
                     filler=["z"] * 5, timeout=90, gap=0.05)
        return [f"{k:04X}" for k in key_codes(r.file("KEYS.BIN"))]

    def test_shipped_program(self):
        self.assertEqual(self.run_with(require_vesk()), [f"{k:04X}" for k in EXPECTED])

    def test_driver_at_the_end_of_a_chain(self):
        # Delete mode with IntTrace ON behind a resident program on INT 09h: the keys pass
        # the program first and reach the driver through its stored pointer.
        with tempfile.TemporaryDirectory() as tmp:
            v = VeskExe.load(require_vesk())
            v.set_setting(INT_TRACE, 0)
            v.set_setting(RELEASE_INFO, 0)
            path = os.path.join(tmp, "VESK.EXE")
            v.save(path)
            self.assertEqual(self.run_with(path, ["CHAINTSR"]), [f"{k:04X}" for k in EXPECTED])


if __name__ == "__main__":
    unittest.main()
