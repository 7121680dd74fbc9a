"""The font and keyboard selectors in DOSBox 0.74 and DOSBox-X under scripted keys and mouse: the screens of
Alt-F, Alt-K, VESK /f and VESK /k; marks for the driver and character marks saved with
Ctrl-F2, back after a restart and, after VESK /i, in the driver's font; New, Rename, Delete
and the block operations between fonts of different heights; the duplicate-name question at
start; the mouse on the list, the buttons and the ASCII Table; the 18-object limit and a
library store too full for another font.

Expected values come from the documented screen layout (expected/*.txt), the shipped
library in the program file and the block operations as documented, never from what the
program draws."""
import os
import re
import struct
import sys
import unittest

from dosbox import Screen, ScreenAssertions, require_vesk
from envscript import FONT, SNAP, click, font_block, key, right, run_environment, test_copy
from machines import DOSBOX, DOSBOX_X, on_machines

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from vesk_exe import CURRENT_FONT, CURRENT_LAYOUT, VeskExe  # noqa: E402

EXPECTED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "expected")
CHAR_MARKS = 934          # offset of the 32 mark bytes in the settings block
FONT_KIND, LAYOUT_KIND, MARKED = 0x02, 0x01, 0x80
# Attributes (colour table as documented): list entries marked (6) and unmarked (10), the
# ASCII Table's marked characters (73) in character block 1.
ENTRY_MARKED, ENTRY_UNMARKED, TABLE_MARKED = 0x70, 0x74, 0x06 | 0x08


def expected(name):
    return Screen.load(os.path.join(EXPECTED, name + ".txt"))


def fonts_of(exe):
    """[(kind, name, height, glyph bytes)] of the font objects of a program file."""
    out = []
    for rec in exe.records():
        if rec.kind & 0x1F == FONT_KIND:
            h = struct.unpack_from("<H", exe.data, rec.offset + 19)[0]
            out.append((rec.kind, rec.name.rstrip(b" "), h, bytes(exe.data[rec.offset + 21:rec.offset + 21 + 256 * h])))
    return out


def glyph(font, code):
    h = font[2]
    return font[3][code * h:(code + 1) * h]


def fontchk_files():
    d = os.environ.get("RESIDENT_DOS_DIR")
    path = d and os.path.join(d, "FONTCHK.COM")
    return {"FONTCHK.COM": path} if path and os.path.exists(path) else {}


def library_capacity():
    """Bytes of the library store, from the DOS link map beside VESK.EXE."""
    path = os.path.join(os.path.dirname(os.path.abspath(require_vesk())), "dos", "vesk.map")
    with open(path) as f:
        m = re.search(r"__library_capacity_paras = 0x([0-9a-fA-F]+)", f.read())
    return int(m.group(1), 16) * 16


def record(kind, name, payload):
    return struct.pack("<HB", 16 + len(payload), kind) + name.ljust(16).encode() + payload


@on_machines(DOSBOX, DOSBOX_X)
class Selectors(ScreenAssertions, unittest.TestCase):
    def check(self, shots, names):
        self.assertEqual(len(shots), len(names), "snapshots taken")
        for i, (shot, name) in enumerate(zip(shots, names)):
            with self.subTest(snapshot=i, screen=name):
                self.assertScreen(shot, expected(name), msg=f"snapshot {i}: {name}")

    def test_selectors_by_alt_keys_and_from_the_command_line(self):
        exe = require_vesk()
        shots = run_environment([key("alt+f"), SNAP, key("esc"), key("alt+k"), SNAP, key("alt+x"), key("y"),
                                 SNAP, key("esc"), key("alt+x"), key("y"),
                                 SNAP, key("esc"), key("alt+x"), key("y")],
                                exe, commands=["VESK", "VESK /f", "VESK /k"], timeout=120)
        self.check(shots, ["fonts", "keyboards", "fonts_start", "keyboards"])

    def test_marks_saved_survive_a_restart_and_reach_the_driver(self):
        exe = require_vesk()
        files = fontchk_files()
        if not files:
            self.skipTest("FONTCHK.COM not built (RESIDENT_DOS_DIR)")
        # The shipped cursor is on the New entry (index 3): two up is Vesk:8x14, unmarked.
        # Insert marks it and moves on; Space marks characters 0 and 1.
        first = [key("alt+f"), key("up"), key("up"), key("ins"), key("space"), key("space"),
                 key("ctrl+f2"), key("esc"), key("alt+x"), key("y")]
        second = [key("alt+f"), SNAP, key("esc"), key("alt+x"), key("y")]
        shots, r = run_environment(first + second, exe, files=files, with_result=True,
                                   commands=["VESK", "VESK", "VESK /i", "ROWFONT 14", "FONTCHK F.BIN"], timeout=120)
        saved = VeskExe(r.file("VESK.EXE"))
        fonts = fonts_of(saved)
        self.assertEqual([(k, n) for k, n, _, _ in fonts],
                         [(0x82, b"Vesk:8x08"), (0x82, b"Vesk:8x14"), (0x82, b"Vesk:8x16")])
        settings = saved.settings()
        self.assertEqual(settings[CURRENT_FONT], 2, "the cursor moved on and was saved")
        self.assertEqual(settings[CHAR_MARKS:CHAR_MARKS + 32], b"\xC0" + bytes(31))
        # After the restart: 8x14 marked (normal colour), the cursor on 8x16, code 1 marked.
        shot = shots[0]
        self.assertEqual(shot.chars[4][1:11], " Vesk:8x14")
        self.assertEqual(shot.attrs[4][3], ENTRY_MARKED)
        self.assertEqual(shot.attrs[5][3] & 0xF0, 0xE0, "the cursor entry selected")
        self.assertEqual(shot.attrs[4][35], TABLE_MARKED)
        # The driver was built from the saved file: a 14-line ROM font load brings its 8x14.
        plane = r.file("F.BIN")[:8192]
        self.assertEqual(b"".join(plane[c * 32:c * 32 + 14] for c in range(256)), fonts[1][3])

    def test_font_loaded_by_the_load_button_is_listed_marked_saved_and_installed(self):
        exe = require_vesk()
        files = fontchk_files()
        if not files:
            self.skipTest("FONTCHK.COM not built (RESIDENT_DOS_DIR)")
        glyphs14 = bytes((i * 11 + 5) & 0xFF for i in range(256 * 14))
        files["NEW14.FNT"] = glyphs14
        # F3 opens the file selector; Shift-Tab goes to the name field, the name typed
        # without its extension, Alt-L loads. The cursor stays at index 3: the new font.
        first = [key("alt+f"), key("f3"), key("shift+tab"), *[key(c) for c in "new14"], key("alt+l"),
                 SNAP, key("ins"), key("ctrl+f2"), key("esc"), key("alt+x"), key("y")]
        second = [key("alt+f"), SNAP, key("esc"), key("alt+x"), key("y")]
        shots, r = run_environment(first + second, exe, files=files, with_result=True,
                                   commands=["VESK", "VESK", "VESK /i", "ROWFONT 14", "FONTCHK F.BIN"], timeout=120)
        self.assertEqual(shots[0].chars[6][1:18], " new14           ", "named as typed")
        self.assertEqual(shots[0].attrs[6][3], 0xE4, "current, not marked yet")
        self.assertEqual(shots[0].chars[21][20:29], "Size:8x14")
        self.assertEqual(shots[1].chars[6][1:18], " new14           ")
        self.assertEqual(shots[1].attrs[6][3], ENTRY_MARKED, "marked after the restart")
        saved = fonts_of(VeskExe(r.file("VESK.EXE")))
        self.assertEqual(saved[3][:3], (0x82, b"new14", 14))
        self.assertEqual(saved[3][3], glyphs14)
        plane = r.file("F.BIN")[:8192]
        self.assertEqual(b"".join(plane[c * 32:c * 32 + 14] for c in range(256)), glyphs14)

    def test_new_rename_delete_and_blocks_between_fonts_of_different_heights(self):
        exe = require_vesk()
        table = lambda code: click(33 + 2 * (code % 16), 4 + code // 16)  # noqa: E731
        script = [key("alt+f"),
                  key("enter"), *[key(c) for c in "abc"], key("enter"),  # New on the New entry
                  # 8x08: Copy of 0x41 and 0x42 ...
                  key("up"), key("up"), key("up"), table(0x41), key("space"), key("space"), key("c"),
                  # ... PstOvr at 0x30 of the new 16-line font
                  key("down"), key("down"), key("down"), table(0x30), key("p"),
                  # Cut/Paste: 0x41 cut from 8x16, pasted (inserted) at 0x30 of 8x08
                  key("tab"), key("up"), table(0x41), key("space"), key("c"),
                  key("up"), key("up"), table(0x30), key("p"),
                  font_block(1),                           # 8x08 shown in block 1
                  # Rename the new font, delete 8x14
                  key("down"), key("down"), key("down"), key("r"), *[key(c) for c in "xyz"], key("enter"),
                  key("up"), key("up"), key("d"), key("y"),
                  SNAP, key("ctrl+f2"), key("esc"), key("alt+x"), key("y")]
        shots, r = run_environment(script, exe, with_result=True, timeout=120)
        before = fonts_of(VeskExe(test_copy(exe)))
        after = fonts_of(VeskExe(r.file("VESK.EXE")))
        f8, f16 = before[0], before[2]
        self.assertEqual([(k, n, h) for k, n, h, _ in after],
                         [(0x82, b"Vesk:8x08", 8), (0x82, b"Vesk:8x16", 16), (0x02, b"xyz", 16)])
        new8, new16, mine = after
        # PstOvr: 8-line glyphs into the 16-line font, 8 empty rows below.
        self.assertEqual(glyph(mine, 0x30), glyph(f8, 0x41) + bytes(8))
        self.assertEqual(glyph(mine, 0x31), glyph(f8, 0x42) + bytes(8))
        # Cut: 8x16 closed up behind 0x41, an empty glyph at the top.
        self.assertEqual(glyph(new16, 0x41), glyph(f16, 0x42))
        self.assertEqual(glyph(new16, 0xFE), glyph(f16, 0xFF))
        self.assertEqual(glyph(new16, 0xFF), bytes(16))
        # Paste: 16-line glyph cut to its top 8 rows, inserted at 0x30 of 8x08.
        self.assertEqual(glyph(new8, 0x30), glyph(f16, 0x41)[:8])
        self.assertEqual(glyph(new8, 0x31), glyph(f8, 0x30))
        self.assertEqual(glyph(new8, 0xFF), glyph(f8, 0xFE))
        self.assertEqual(glyph(new8, 0x2F), glyph(f8, 0x2F))
        # The new font was the Default Font: the ROM 8x16 set, which the screen font in
        # block 0 also comes from (apart from the editors' five drawing glyphs).
        _, r2 = run_environment([FONT, key("alt+x"), key("y")], exe, with_result=True, timeout=120)
        plane0 = r2.file("FONT00.BIN")
        for c in set(range(256)) - {0x09, 0x0A, 0x0B, 0x0C, 0xFF, 0x30, 0x31}:
            self.assertEqual(glyph(mine, c), plane0[c * 32:c * 32 + 16], f"code {c:#x}")
        # Block 1 showed 8x08 centred in the 16-line cells: 4 blank rows above.
        block1 = r.file("FONT00.BIN")
        self.assertEqual(block1[0x41 * 32:0x41 * 32 + 16], bytes(4) + glyph(new8, 0x41) + bytes(4))
        self.assertEqual(shots[0].chars[3][1:11], " Vesk:8x08")
        self.assertEqual(shots[0].chars[4][1:11], " Vesk:8x16")

    def test_duplicate_names_at_start_rename_or_lose_one(self):
        exe = require_vesk()
        glyphs = bytes(range(256)) * 8
        files = {"A.FNT": glyphs, "C/A.FNT": glyphs[::-1]}
        # Two files with one name: A and A. Rename the later one to Q, then Cancel (Esc)
        # in a second run, which loses the later one.
        run1 = [SNAP, key("r"), key("q"), key("enter"), SNAP, key("ctrl+f2"), key("esc"), key("alt+x"), key("y")]
        shots, r = run_environment(run1, exe, files=files, with_result=True,
                                   commands=["VESK a.fnt c\\a.fnt"], timeout=120)
        question = shots[0].text()
        self.assertIn('Font: "A               "', question)
        self.assertIn("Object with such name already exists.", question)
        self.assertIn("Rename this object or Delete another?", question)
        self.assertIn(" (Cancel will delete current object)", question)
        names = [(n, g[:4]) for _, n, _, g in fonts_of(VeskExe(r.file("VESK.EXE")))][3:]
        self.assertEqual(names, [(b"A", glyphs[:4]), (b"q", glyphs[::-1][:4])])
        self.assertEqual(shots[1].chars[7][1:4], " q ")

        shots, r = run_environment([key("esc"), SNAP, key("ctrl+f2"), key("esc"), key("alt+x"), key("y")],
                                   exe, files=files, with_result=True,
                                   commands=["VESK a.fnt c\\a.fnt"], timeout=120)
        names = [(n, g[:4]) for _, n, _, g in fonts_of(VeskExe(r.file("VESK.EXE")))][3:]
        self.assertEqual(names, [(b"A", glyphs[:4])])

    def test_mouse_on_the_list_the_buttons_and_the_ascii_table(self):
        exe = require_vesk()
        script = [key("alt+f"),
                  click(5, 4), SNAP,            # Vesk:8x14 becomes the cursor
                  click(5, 4), SNAP,            # again: marked
                  click(5, 6), click(5, 6),     # the New entry twice: the New dialog
                  SNAP, key("esc"),
                  click(5, 3), click(22, 6), SNAP, key("n"),  # on 8x08 the Delete button asks
                  right(True), click(22, 16), right(False), SNAP,  # right click: Cut/Paste
                  right(True), click(33 + 2 * 5, 4), right(False),  # code 5 marked
                  click(40, 21),                # the info line: PgUp from 6
                  SNAP, key("ctrl+f2"), key("esc"), key("alt+x"), key("y")]
        shots, r = run_environment(script, exe, with_result=True, timeout=120)
        self.assertEqual(shots[0].attrs[4][3], 0xE4, "the cursor entry, still unmarked (highlight)")
        self.assertEqual(shots[1].attrs[4][3], 0xE0, "marked: the normal colour, selected")
        self.assertIn(" Add New Font ", shots[2].text())
        self.assertIn("Enter the name for the New Font:", shots[2].text())
        self.assertIn("Default Font", shots[2].text())
        self.assertIn(" !!! Delete !!! ", shots[3].text())
        self.assertEqual(shots[4].chars[16][20:28], " Cut    ")
        self.assertEqual(shots[4].chars[18][20:28], " Paste  ")
        saved = VeskExe(r.file("VESK.EXE"))
        self.assertEqual([k for k, _, _, _ in fonts_of(saved)], [0x82, 0x82, 0x82])
        marks = saved.settings()[CHAR_MARKS:CHAR_MARKS + 32]
        # Code 5 by the right button, then PgUp from the code after it: 6 to 255.
        self.assertEqual(marks, b"\x07" + b"\xFF" * 31)

    def test_eighteen_objects_and_a_full_store_refuse_with_an_error_box(self):
        exe = require_vesk()
        v = VeskExe(test_copy(exe))
        recs = v.records()
        lib = b"".join(bytes(v.data[x.offset:x.offset + 3 + x.length]) for x in recs)
        layout = next(x for x in recs if x.kind & 0x1F == LAYOUT_KIND)
        body = bytes(v.data[layout.offset + 19:layout.offset + 19 + 106])
        extra = b"".join(record(LAYOUT_KIND, f"More {i}", body) for i in range(14))
        v.replace_library(lib + extra + b"\x00\x00")
        v.set_setting(CURRENT_LAYOUT, 18)
        shots = run_environment([key("alt+k"), key("enter"), SNAP, key("space"), key("up"), key("c"), SNAP,
                                 key("space"), SNAP, key("esc"), key("alt+x"), key("y")],
                                exe, files={"VESK.EXE": bytes(v.data)}, timeout=120)
        for s in shots[:2]:
            self.assertIn(" Sorry, but more than 18 items", s.text())
            self.assertIn("is not supported in this version", s.text())
        self.assertNotIn("Sorry", shots[2].text())

        # A store that cannot take one more font of 16 lines (the Default Font) but a layout.
        v = VeskExe(test_copy(exe))
        font = 3 + 18 + 256 * 16
        v.replace_library(lib + fillers(library_capacity() - len(lib) - 2 - font + 1) + b"\x00\x00")
        script = [key("alt+f"), key("enter"), SNAP, key("space"), key("esc"),
                  key("alt+k"), key("up"), key("c"), key("x"), key("enter"), SNAP,
                  key("ctrl+f2"), key("esc"), key("alt+x"), key("y")]
        shots, r = run_environment(script, exe, files={"VESK.EXE": bytes(v.data)}, with_result=True, timeout=120)
        self.assertIn("The object library is full:", shots[0].text())
        self.assertIn("nothing was added.", shots[0].text())
        saved = VeskExe(r.file("VESK.EXE"))
        self.assertEqual(len(fonts_of(saved)), 3, "no font added")
        self.assertEqual([x.name.rstrip(b" ") for x in saved.records() if x.kind & 0x1F == LAYOUT_KIND][-1], b"x")


    def test_a_command_line_font_the_store_cannot_take_is_refused_with_an_error_box(self):
        # A store with room for a layout but not for a font read at its largest (32 lines).
        exe = require_vesk()
        v = VeskExe(test_copy(exe))
        lib = b"".join(bytes(v.data[x.offset:x.offset + 3 + x.length]) for x in v.records())
        v.replace_library(lib + fillers(library_capacity() - len(lib) - 2 - 4000) + b"\x00\x00")
        font = bytes(range(256)) * 16
        shots, r = run_environment([SNAP, key("enter"), SNAP, key("ctrl+f2"), key("alt+x"), key("y")], exe,
                                   files={"VESK.EXE": bytes(v.data), "NEW.FNT": font},
                                   commands=["VESK NEW.FNT"], with_result=True, timeout=120)
        self.assertIn("The object library is full:", shots[0].text())
        self.assertIn("nothing was added.", shots[0].text())
        self.assertNotIn("library is full", shots[1].text(), "the environment goes on")
        self.assertEqual(len(fonts_of(VeskExe(r.file("VESK.EXE")))), 3, "no font added")


def fillers(room):
    """Help-text records of `room` bytes in all, each at most 0xF000."""
    out = b""
    while room > 0:
        n = min(room, 0xF000)
        if 0 < room - n < 19:
            n -= 19  # every record holds at least its header and name
        out += record(0x10, "filler", bytes(n - 19))
        room -= n
    return out


if __name__ == "__main__":
    unittest.main()
