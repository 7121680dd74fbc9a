"""A layout that vesktool add-layout took from the X keyboard database, at the keyboard level
(Xvfb and xdotool on DOSBox 0.74, the emulated keyboard on DOSBox-X): ru(phonetic), with the
settings of Vesk:Ukrainian (hot key right Alt, Press-Drop/Toggle) and marked, installed by
VESK /i, types я (code page 866 EFh) on the key of Q after a tap of right Alt, and the next
tap toggles back to Russian (the layout current after installation, й = A9h on that key).

Events go 50 ms apart with a quarter second after each key or tap, as in
test_install_keyboard.py (the shipped typematic delay is 250 ms)."""
import os
import shutil
import tempfile
import unittest

from dosbox import require_vesk
from keyboard import key_codes, run_keys
from machines import DOSBOX, DOSBOX_X, on_machines
from test_xkb_layouts import vesktool
from test_vesktool_dos import tool_path

Q_RUSSIAN, Q_PHONETIC = 0x10A9, 0x10EF
PAUSE = ("sleep", 0.25)
RALT_TAP = [("down", "ralt"), ("up", "ralt"), PAUSE]
Q = ["q", PAUSE]


@on_machines(DOSBOX, DOSBOX_X)
class AddedLayoutTypes(unittest.TestCase):
    def test_q_types_ya_after_the_hot_key(self):
        vesk = require_vesk()
        tool = tool_path(vesk)
        with tempfile.TemporaryDirectory() as tmp:
            exe = os.path.join(tmp, "VESK.EXE")
            shutil.copy(vesk, exe)
            vesktool(tool, "add-layout", exe, "ru(phonetic)", "--settings-from", "Vesk:Ukrainian")
            vesktool(tool, "mark", exe, "ru(phonetic)")
            r = run_keys(["VESK /i", "KEYREC 3"], Q + RALT_TAP + Q + RALT_TAP + Q, files={"VESK.EXE": exe},
                         filler=["z"] * 3, timeout=90, gap=0.05)
        self.assertEqual([f"{k:04X}" for k in key_codes(r.file("KEYS.BIN"))],
                         [f"{k:04X}" for k in (Q_RUSSIAN, Q_PHONETIC, Q_RUSSIAN)])


if __name__ == "__main__":
    unittest.main()
