"""The State Window and the Keyboard Editor in DOSBox under scripted keys and mouse (ENVKEYS):
the dialog slid up to row 2 from the box under the keyboard picture, settings changed in it,
the Keyboard Editor's screen, its Test button's Font Test, a Swap and a ChCase, all saved
with Ctrl-F2 and read
back from the program file; then VESK /i builds the driver from the saved layouts.

Expected values come from the documented layout positions, texts and the shipped layouts'
bytes, never from what the program draws."""
import os
import struct
import sys
import tempfile
import unittest

from dosbox import require_vesk, run_dos
from envscript import SNAP, idle, key, run_environment
from machines import DOSBOX, DOSBOX_X, on_machines

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from vesk_exe import VeskExe  # noqa: E402

LAYOUT_KIND = 0x01
# Body positions of the settings (unshifted half 0..52, shifted 53..105).
BACKSPACE, TAB, CTRL, SHIFTED = 13, 14, 28, 53
POS_A, POS_GRAVE = 0x1D, 0x28  # the A and ` keys (scan codes 1Eh, 29h)


def raw(code):
    """Script entry for a key code that envscript has no name for."""
    return b"\x01" + struct.pack("<H", code)


CTRL_B, CTRL_X, CTRL_L = raw(0x3002), raw(0x2D18), raw(0x260C)


def typed(text):
    return [raw(0x1000 | ord(c)) for c in text]


def layouts_of(data):
    """{name: 106-byte body} of the layout objects of a program file."""
    exe = VeskExe(data)
    return {r.name.rstrip(b" ").decode("cp866"): bytes(exe.data[r.offset + 19:r.offset + 19 + 106])
            for r in exe.records() if r.kind & 0x1F == LAYOUT_KIND}


@on_machines(DOSBOX, DOSBOX_X)
class KeyboardTools(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.exe = require_vesk()
        with open(cls.exe, "rb") as f:
            cls.original = f.read()
        script = [
            key("alt+k"), key("down"),            # Vesk:Alternate
            key("tab"), SNAP,                     # the dialog at row 2
            key("c"), key("8"),                   # Press-in Drop-out
            key("s"), key("4"),                   # Noise2
            CTRL_B, key("r"), key("g"), key("enter"),  # colour 04 -> 24 -> 34
            CTRL_X, *typed("ALT"), key("enter"),
            key("l"), key("3"), CTRL_L, key("2"),      # Num Lock, Reset
            key("esc"), SNAP,                     # the box shows them
            key("up"),                            # Vesk:Russian
            key("e"), SNAP,                       # the Keyboard Editor
            key("t"), SNAP, key("esc"),           # Test: the Font Test and back
            key("c"),                             # ChCase on ` (the current key)
            key("down"), key("down"), key("tab"),  # Swap on A
            key("esc"), SNAP,
            key("ctrl+f2"), key("esc"), key("alt+x"), key("y"),
        ]
        cls.shots, r = run_environment(script, cls.exe, with_result=True, timeout=90)
        cls.saved = r.file("VESK.EXE")

    def test_state_window_slides_up_and_its_settings_are_saved(self):
        dialog, box = self.shots[0], self.shots[1]
        # The dialog at row 2 (column 31, 46 wide, 8 rows): title, items, Return.
        self.assertEqual(dialog.chars[2][47:61], " State Window ", dialog.text())
        self.assertEqual(dialog.chars[3][32:51], "HotKey: lAlt-lShift")
        self.assertEqual(dialog.chars[4][32:60], "Condition: Press-Drop/Toggle")
        self.assertEqual(dialog.chars[10][32:39], "Return ")
        # The box at row 14 after Esc.
        rows = [box.chars[r][32:76].rstrip() for r in range(15, 22)]
        self.assertEqual(rows, ["HotKey: lAlt-lShift", "Condition: Press-in Drop-out", "Sound: Noise2",
                                "Click: OFF", "Border: ON  $34", 'Text: Left-Top     "ALT"',
                                "Lock LED: NL Reset"], box.text())
        before, after = layouts_of(self.original), layouts_of(self.saved)
        alt = after["Vesk:Alternate"]
        self.assertEqual(alt[BACKSPACE], 0x01 | 7 << 1, "border on, Press-in Drop-out")
        self.assertEqual(alt[TAB], 0x34)
        # Ctrl position: place Left-Top 0, LED action Reset (1) in bits 2-3, Num Lock (2) in
        # bits 4-5, Noise2 (3) in bits 6-7.
        self.assertEqual(alt[CTRL], 1 << 2 | 2 << 4 | 3 << 6)
        self.assertEqual(alt[SHIFTED + 13:SHIFTED + 15] + alt[SHIFTED + 41:SHIFTED + 42], b"ALT")
        changed = {i for i in range(106) if alt[i] != before["Vesk:Alternate"][i]}
        self.assertEqual(changed, {BACKSPACE, TAB, CTRL, SHIFTED + 13, SHIFTED + 14, SHIFTED + 41})

    def test_keyboard_editor_screen_and_its_changes_are_saved(self):
        editor = self.shots[2]
        # The Keyboard window slid to column 0, the ASCII Table at 45, the control window
        # at (0, 14).
        self.assertEqual(editor.chars[2][18:28], " Keyboard ", editor.text())
        self.assertEqual(editor.chars[2][56:69], " ASCII Table ")
        self.assertEqual(editor.chars[14][14:31], " Keyboard Editor ")
        self.assertEqual(editor.chars[16][2:38], 'Current keyboard: "Vesk:Russian    "')
        self.assertEqual(editor.chars[4][0:6], "\u2590~`\u259011")
        test = self.shots[3]
        # Test: the Font Test window, centred (50 wide at column 13, row 9) over the editor.
        self.assertEqual(test.chars[9][32:43], " Font Test ", test.text())
        self.assertEqual(test.chars[16][2:38], 'Current keyboard: "Vesk:Russian    "')
        back = self.shots[4]
        self.assertEqual(back.chars[2][49:59], " Keyboard ", "the selector back in its place")
        before, after = layouts_of(self.original)["Vesk:Russian"], layouts_of(self.saved)["Vesk:Russian"]
        # ChCase on `: it has no other case, so the shifted half gets "`" itself instead of
        # "~". Swap on A: "ф" (E4h) and "Ф" (94h) exchanged.
        self.assertEqual(before[SHIFTED + POS_GRAVE], ord("~"))
        self.assertEqual(after[SHIFTED + POS_GRAVE], ord("`"))
        self.assertEqual((after[POS_A], after[SHIFTED + POS_A]), (0x94, 0xE4))
        changed = {i for i in range(106) if after[i] != before[i]}
        self.assertEqual(changed, {SHIFTED + POS_GRAVE, POS_A, SHIFTED + POS_A})

    def test_keyboard_editor_desktop_rows_and_the_macro_key(self):
        exe = require_vesk()
        script = [key("alt+k"), key("e"), SNAP, key("f9"), SNAP, key("f10"), idle(20), key("esc"),
                  key("esc"), key("alt+x"), key("y")]
        shots = run_environment(script, exe)
        self.assertEqual(len(shots), 2)
        editor, macro = shots
        # Rows 1 and 23 of the part that slid in hold no window (the ASCII Table spans rows
        # 2 to 22): the desktop, continuing the old screen that moved 31 columns to the left
        # (column 44 shows its column 75, fill A), so odd columns show fill B (DFh), even
        # ones fill A (DCh), in colour index 0 (attribute 01h).
        desktop = "".join("\u2580" if c % 2 else "\u2584" for c in range(45, 80))
        for row in (1, 23):
            with self.subTest(row=row):
                self.assertEqual(editor.chars[row][45:80], desktop, editor.text())
                self.assertEqual(editor.attrs[row][45:80], [0x01] * 35)
        # F9 is a global key the editor keeps: the macro notice and the indicator.
        with self.subTest(key="F9"):
            self.assertIn("You've pressed the MacroStart key. Now you can:", macro.text())
            self.assertEqual(macro.chars[24][73:80], "<MACRO>")

    def test_installed_driver_takes_the_saved_layout(self):
        # The Alternate layout record in the resident block carries the saved settings: hot
        # key, 0, condition, text, text place, border, click, colour, sound, LED operation
        # and mask (Reset: 27h and the complement of Num Lock's bit 20h).
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "VESK.EXE")
            with open(path, "wb") as f:
                f.write(self.saved)
            r = run_dos(["VESK /i", "MEMDUMP /R 0 0400 RES.BIN"], files={"VESK.EXE": path}, timeout=60)
        block = r.file("RES.BIN")
        at = block.find(b"ALT")
        self.assertNotEqual(at, -1, "the indicator text is in the driver")
        record = block[at - 5:at + 10]
        self.assertEqual(record.hex(" "), bytes([0x38, 0x2A, 0, 0, 7, 0x41, 0x4C, 0x54, 0, 1, 0, 0x34, 3,
                                                 0x27, 0xDF]).hex(" "))


if __name__ == "__main__":
    unittest.main()
