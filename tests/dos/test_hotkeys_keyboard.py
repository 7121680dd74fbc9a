"""Select Global Hotkeys and the HotKey Editor under real key presses (Xvfb + xdotool through
DOSBox's keyboard controller), then the changed hot keys in the installed driver.

In the environment: Alt-D, S opens the list; Enter on an item opens the editor, whose
INT 09h capture records the keys held down when the main Enter comes. One hot key per case:
  Select Font (lCtrl-F as shipped): A pressed and let go, then Enter: empty;
  NoFontRussian (empty): right Ctrl and N held, Enter: rCtrl-N;
  Enable/Disable (lShift-Esc): left Ctrl and F held, Enter: lCtrl-F;
  Toggle AutoInsert (lCtrl-V): Z held, the grey Enter, then Enter: lCtrl-V again (without
  the grey Enter it would be Z);
  Fix keyboard mode (empty): A, S, D, F, G held, Enter: the first four.
Ctrl-F2 saves, Alt-X Y leaves. Then VESK /i and, at the DOS prompt, Left Ctrl + F switches
the driver off and on (keys then arrive untranslated) while Left Shift + Esc no longer does.
A scripted run on the saved program shows the list with the new names.

A layout's hot key the same way: in the keyboard selector (Alt-K) Down goes to
Vesk:Alternate, Tab opens its State Window, K the HotKey Editor (right Ctrl held, Enter),
C and 7 choose Hold-in Drop-out; Esc, Up (back to Vesk:Russian, which Ctrl-F2 saves as the
current layout), Ctrl-F2, Alt-X Y. After VESK /i the keys typed while right Ctrl is held
come from the Alternate layout, and the Russian one comes back when it is let go; Left Alt +
Left Shift, its old hot key, no longer switches to Alternate: the Left Shift in it switches
to English (its hot key, Hold-Drop/Set), as a Left Shift tap does.
"""
import os
import sys
import unittest

from dosbox import require_vesk
from envscript import SNAP, key, run_environment
from keyboard import KeyboardSession, key_codes
from machines import DOSBOX, DOSBOX_X, on_machines

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from vesk_exe import GLOBAL_HOTKEYS, VeskExe  # noqa: E402

STEP = ("sleep", 0.4)  # the environment takes each key before the next one comes
SETTLE = ("sleep", 0.2)


def held(*names):
    """Keys pressed in order and held, the main Enter, then all let go."""
    return ([("down", n) for n in names] + [SETTLE, "Return", SETTLE]
            + [("up", n) for n in reversed(names)] + [STEP])


ENVIRONMENT_KEYS = [
    ("sleep", 1.5), "alt+d", STEP, "s", STEP,
    "Return", STEP, "a", SETTLE, "Return", STEP,                       # Select Font
    "Down", STEP, "Return", STEP] + held("rctrl", "n") + [           # NoFontRussian
    "Down", STEP, "Return", STEP] + held("ctrl", "f") + [            # Enable/Disable
    "Down", STEP, "Return", STEP, ("down", "z"), SETTLE, "KP_Enter", SETTLE,
    "Return", SETTLE, ("up", "z"), STEP,                               # Toggle AutoInsert
    "Down", STEP, "Return", STEP] + held("a", "s", "d", "f", "g") + [  # Fix keyboard mode
    "Escape", STEP, "ctrl+F2", ("sleep", 1.5), "Escape", STEP, "alt+x", STEP, "y"]

PAUSE = ("sleep", 0.25)
CTRL_F = [("down", "ctrl"), "f", ("up", "ctrl"), PAUSE]
Q = ["q", PAUSE]
DOS_KEYS = Q + CTRL_F + Q + ["shift+Escape", PAUSE] + Q + CTRL_F + Q
Q_LATIN, Q_RUSSIAN, ESC = 0x1071, 0x10A9, 0x011B

WANT_HOTKEYS = bytes([0, 0, 0, 0,
                      0x9D, 0x31, 0, 0,
                      0x1D, 0x21, 0, 0,
                      0x1D, 0x2F, 0, 0,
                      0x1E, 0x1F, 0x20, 0x21])


@on_machines(DOSBOX, DOSBOX_X)
class HotKeysByKeyboard(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(require_vesk(), "rb") as f:
            cls.original = f.read()
        with KeyboardSession(["echo x > GO.TXT", "VESK", "VESK /i", "KEYREC 5"],
                             files={"VESK.EXE": cls.original}, timeout=120, gap=0.05) as kb:
            kb.wait_file("GO.TXT")
            kb.send(ENVIRONMENT_KEYS)
            kb.wait_file("KREADY.TXT")
            kb.send(DOS_KEYS)
            if not kb.finished("KDONE.TXT", within=2.0):
                kb.send(["z"] * 5)
            cls.result = kb.finish("KDONE.TXT")

    def test_editor_recorded_each_case_and_save_kept_them(self):
        saved = VeskExe(self.result.file("VESK.EXE"))
        got = saved.settings()[GLOBAL_HOTKEYS:GLOBAL_HOTKEYS + 20]
        self.assertEqual(got.hex(" "), WANT_HOTKEYS.hex(" "))
        # Nothing else of the settings changed.
        before = VeskExe(self.original).settings()
        self.assertEqual(saved.settings()[:GLOBAL_HOTKEYS], before[:GLOBAL_HOTKEYS])
        self.assertEqual(saved.settings()[GLOBAL_HOTKEYS + 20:], before[GLOBAL_HOTKEYS + 20:])

    def test_installed_driver_acts_on_the_new_enable_disable_key(self):
        # Russian q; Left Ctrl + F: off (the key is taken); q untranslated; Left Shift + Esc
        # is no hot key any more and arrives as Esc; Left Ctrl + F: on again.
        codes = key_codes(self.result.file("KEYS.BIN"))
        self.assertEqual([f"{k:04X}" for k in codes],
                         [f"{k:04X}" for k in (Q_RUSSIAN, Q_LATIN, ESC, Q_LATIN, Q_RUSSIAN)])

    def test_list_shows_the_saved_hot_keys_by_name(self):
        path = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"hotkeys_{os.getpid()}.exe")
        with open(path, "wb") as f:
            f.write(self.result.file("VESK.EXE"))
        try:
            shots = run_environment([key("alt+d"), key("s"), SNAP, key("down"), key("enter"), SNAP,
                                     key("enter"), key("esc"), key("esc"), key("alt+x"), key("y")],
                                    path)
        finally:
            os.remove(path)
        self.assertEqual(len(shots), 2)
        # The list window at (2, 6), its lines from (3, 7): labels right-aligned in 19
        # columns, a blank, the key names.
        lines = ["       Select Font:", "     NoFontRussian: rCtrl-N", "    Enable/Disable: lCtrl-F",
                 " Toggle AutoInsert: lCtrl-V", " Fix keyboard mode: A-S-D-F"]
        for i, line in enumerate(lines):
            self.assertEqual(shots[0].chars[7 + i][3:61], line.ljust(58), shots[0].text())
        # The editor on NoFontRussian: centred at column 13, row 4; the keys at (2, 7).
        editor = shots[1]
        self.assertEqual(editor.chars[4][30:45], " HotKey Editor\u2550", editor.text())
        self.assertEqual(editor.chars[6][15:60], "Now press the key sequence for the new HotKey")
        self.assertEqual(editor.chars[11][15:60], "rCtrl-N".ljust(45))


STATE_WINDOW_KEYS = [
    ("sleep", 1.5), "alt+k", STEP, "Down", STEP, "Tab", ("sleep", 0.8), "k", STEP] + held("rctrl") + [
    "c", STEP, "7", STEP, "Escape", ("sleep", 0.8), "Up", STEP, "ctrl+F2", ("sleep", 1.5), "Escape", STEP,
    "alt+x", STEP, "y"]
Q_ALTERNATE = 0x10DA
HOLD_Q = [("down", "rctrl"), SETTLE, "q", SETTLE, ("up", "rctrl"), PAUSE]
OLD_CHORD = [("down", "alt"), ("down", "shift"), ("up", "shift"), ("up", "alt"), PAUSE]


@on_machines(DOSBOX, DOSBOX_X)
class LayoutHotKeyByKeyboard(unittest.TestCase):
    def test_state_window_hot_key_and_condition_reach_the_installed_driver(self):
        with open(require_vesk(), "rb") as f:
            original = f.read()
        with KeyboardSession(["echo x > GO.TXT", "VESK", "VESK /i", "KEYREC 4"],
                             files={"VESK.EXE": original}, timeout=120, gap=0.05) as kb:
            kb.wait_file("GO.TXT")
            kb.send(STATE_WINDOW_KEYS)
            kb.wait_file("KREADY.TXT")
            kb.send(Q + HOLD_Q + Q + OLD_CHORD + Q)
            if not kb.finished("KDONE.TXT", within=2.0):
                kb.send(["z"] * 4)
            result = kb.finish("KDONE.TXT")
        saved = VeskExe(result.file("VESK.EXE"))
        body = next(bytes(saved.data[r.offset + 19:r.offset + 125]) for r in saved.records()
                    if r.name.rstrip(b" ") == b"Vesk:Alternate")
        # Hot key right Ctrl (9Dh) alone: unshifted Enter, shifted Enter and Ctrl; condition 6
        # in bits 1-3 of the unshifted Backspace, the border bit kept.
        self.assertEqual((body[27], body[53 + 27], body[53 + 28]), (0x9D, 0, 0))
        self.assertEqual(body[13], 0x01 | 6 << 1)
        # Russian q; q with right Ctrl held: Alternate; after it Russian again; after the old
        # chord English, not Alternate.
        codes = key_codes(result.file("KEYS.BIN"))
        self.assertEqual([f"{k:04X}" for k in codes],
                         [f"{k:04X}" for k in (Q_RUSSIAN, Q_ALTERNATE, Q_RUSSIAN, Q_LATIN)])


if __name__ == "__main__":
    unittest.main()
