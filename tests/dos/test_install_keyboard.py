"""The installed driver at the keyboard level (Xvfb and xdotool): after VESK /i the shipped
layouts switch on the Shift keys and keys arrive translated into code page 866.

Shipped layouts (their documented settings): English, hot key LeftShift; Russian, hot key
RightShift; Alternate, hot key Left Alt + Left Shift; the current layout after installation is
Russian; Enable/Disable is LeftShift+Esc. The key that gives "q" on a US keyboard gives 0xA9 in the Russian layout.
Events go 50 ms apart with a quarter second after each key or tap unless a test is about
typing speed: the shipped FastKey setting makes the typematic delay 250 ms, so a Shift held
that long would repeat and be no tap.
"""
import os
import struct
import sys
import tempfile
import unittest

from dosbox import require_vesk
from keyboard import key_codes, run_keys
from machines import DOSBOX, DOSBOX_X, on_machines

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from vesk_exe import INT_TRACE, RELEASE_INFO, VeskExe  # noqa: E402

Q_LATIN, Q_RUSSIAN, Q_ALTERNATE = 0x1071, 0x10A9, 0x10DA
PAUSE = ("sleep", 0.25)
LSHIFT_TAP = [("down", "shift"), ("up", "shift"), PAUSE]
RSHIFT_TAP = [("down", "rshift"), ("up", "rshift"), PAUSE]
Q = ["q", PAUSE]
TOGGLE = ["shift+Escape", PAUSE]
KEYS = Q + LSHIFT_TAP + Q + RSHIFT_TAP + Q + TOGGLE + Q + TOGGLE + Q
# Russian, LeftShift -> English, RightShift -> Russian, driver off: untranslated, on again.
EXPECTED = [Q_RUSSIAN, Q_LATIN, Q_RUSSIAN, Q_LATIN, Q_RUSSIAN]


def fontchk_files():
    d = os.environ.get("RESIDENT_DOS_DIR")
    path = d and os.path.join(d, "FONTCHK.COM")
    return {"FONTCHK.COM": path} if path and os.path.exists(path) else {}


@on_machines(DOSBOX, DOSBOX_X)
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


    def test_left_alt_left_shift_to_alternate_and_left_shift_back_to_english(self):
        # The Alternate layout's hot key is Left Alt + Left Shift; its "q" is 0xDA.
        chord = [("down", "alt"), ("down", "shift"), ("up", "shift"), ("up", "alt"), PAUSE]
        r = run_keys(["VESK /i", "KEYREC 3"], Q + chord + Q + LSHIFT_TAP + Q,
                     files={"VESK.EXE": require_vesk()}, filler=["z"] * 3, timeout=90, gap=0.05)
        self.assertEqual([f"{k:04X}" for k in key_codes(r.file("KEYS.BIN"))],
                         [f"{k:04X}" for k in (Q_RUSSIAN, Q_ALTERNATE, Q_LATIN)])

    def test_words_typed_right_after_a_switch_arrive_whole_in_the_new_layout(self):
        # Events 15 ms apart, so a key every 30 ms, the first one 15 ms after the hot key's
        # release: "quit" in English after Left Shift, then after Right Shift the keys of
        # "ghbdtn", which are "привет" in the Russian layout (code page 866 AF E0 A8 A2 A5
        # E2; a translated E0h comes with scan code 0). Nothing typed may be lost to the
        # switch's keyboard command or doubled.
        english = [0x1071, 0x1675, 0x1769, 0x1474]
        russian = [0x22AF, 0x00E0, 0x30A8, 0x20A2, 0x14A5, 0x31E2]
        keys = ([("down", "shift"), ("up", "shift")] + list("quit") + [("sleep", 0.3)]
                + [("down", "rshift"), ("up", "rshift")] + list("ghbdtn"))
        r = run_keys(["VESK /i", "KEYREC 10"], keys, files={"VESK.EXE": require_vesk()},
                     filler=["z"] * 10, timeout=90, gap=0.015)
        self.assertEqual([f"{k:04X}" for k in key_codes(r.file("KEYS.BIN"))],
                         [f"{k:04X}" for k in english + russian])

    def test_disabling_gives_the_bios_font_back_without_clearing_the_screen(self):
        files = fontchk_files()
        if not files:
            self.skipTest("FONTCHK.COM not built (RESIDENT_DOS_DIR)")
        files["VESK.EXE"] = require_vesk()
        r = run_keys(["FONTCHK F0.BIN", "VESK /i", "SCRFILL", "FONTCHK F1.BIN", "KEYREC 1",
                      "FONTCHK F2.BIN", "SCRDUMP S.BIN"], TOGGLE + Q, files=files,
                     filler=["z"], timeout=90, gap=0.05)
        bios, driver, off = (r.file(f"F{i}.BIN")[:8192] for i in range(3))
        self.assertNotEqual(driver, bios, "the driver's font while it is on")
        self.assertEqual(off, bios, "the BIOS font once it is off")
        # SCRFILL's characters 0-255 on rows 4-7, columns 8-71, are still there.
        cells = r.screen("S.BIN").cell_bytes()
        chars = bytes(cells[2 * (80 * (4 + i // 64) + 8 + i % 64)] for i in range(256))
        self.assertEqual(chars, bytes(range(256)))

    def test_left_ctrl_f_steps_through_the_8x16_fonts(self):
        # A second marked 8x16 font behind the shipped one: Select Font (Left Ctrl + F)
        # loads it, a second press wraps to the first again.
        files = fontchk_files()
        if not files:
            self.skipTest("FONTCHK.COM not built (RESIDENT_DOS_DIR)")
        exe = VeskExe.load(require_vesk())
        lib = bytes(exe.data[exe.library_offset:])
        ours = bytes((c * 7 + r * 13 + 1) & 0xFF for c in range(256) for r in range(16))
        record = struct.pack("<HB", 0x1012, 0x82) + b"Second 8x16".ljust(16) + struct.pack("<H", 16) + ours
        exe.replace_library(lib[:-2] + record + b"\0\0")
        shipped = next(bytes(exe.data[r.offset + 21:r.offset + 21 + 4096]) for r in exe.records()
                       if r.kind == 0x82 and struct.unpack_from("<H", exe.data, r.offset + 19)[0] == 16)
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "VESK.EXE")
            exe.save(path)
            files["VESK.EXE"] = path
            select = [("down", "ctrl"), "f", ("up", "ctrl"), PAUSE]
            r = run_keys(["VESK /i", "FONTCHK F1.BIN", "KEYREC 1", "FONTCHK F2.BIN", "KEYREC 1",
                          "FONTCHK F3.BIN"], select + Q + [("sleep", 1.0)] + select + Q,
                         files=files, filler=["z"] * 2, timeout=90, gap=0.05)

        def font(name):
            plane = r.file(name)[:8192]
            return b"".join(plane[c * 32:c * 32 + 16] for c in range(256))
        self.assertEqual(font("F1.BIN"), shipped)
        self.assertEqual(font("F2.BIN"), ours)
        self.assertEqual(font("F3.BIN"), shipped)


if __name__ == "__main__":
    unittest.main()
