"""The selectors' Load and Save buttons in DOSBox, through the file selector: a .fnt chosen in
its list becomes a font that Save Changes keeps; a layout saved to a .kbd and loaded back
is byte for byte the one saved; ".." leads a host directory whose names DOSBox lists
before it; a read-only .fnt on a FAT disk loads and keeps its attribute, which the program
reads and never sets (DOSLOG watches INT 21h AH=43h); a drive
without a disk (DOSLOG plays one as A:) beeps through the selector's critical-error handler,
which answers Fail and keeps every register, and the drive chooser stays open.

Expected positions come from the documented layout: the file selector is 48 x 16 centred, so
its frame corner is (14, 3); the field at window (3, 3), the list rows 6 to 13 from column
3, the details line on row 16; the drive chooser for three drives is 23 x 5 centred, corner
(26, 9), its buttons 5 apart from window column 5 on row 4."""
import os
import struct
import tempfile
import shutil
import unittest

from dosbox import require_vesk
from envscript import SNAP, key, run_environment, test_copy
from machines import DOSBOX, DOSBOX_X, on_machines
from test_save_changes import FatImage, tools_or_skip
from vesk_exe import CURRENT_LAYOUT, VeskExe

FONT_KIND, LAYOUT_KIND, MARKED = 0x02, 0x01, 0x80
WX, WY = 14, 3
F2, F3, END, SHIFT_TAB = key("f2"), key("f3"), key("end"), key("shift+tab")
ALT_L, ALT_S, ALT_D = key("alt+l"), key("alt+s"), key("alt+d")


def typed(text):
    """Characters as typed into the name field (any scan code)."""
    return b"".join(b"\x01" + bytes([ord(c), 0x10]) for c in text)


def objects(exe, kind):
    """[(kind byte, name, payload behind the name)] of the records of one kind."""
    return [(r.kind, r.name, bytes(exe.data[r.offset + 19:r.offset + 3 + r.length]))
            for r in exe.records() if r.kind & 0x1F == kind]


def doslog(data):
    """DOSLOG.BIN: bells, then (ax, kind, answer, kept, bells, path) per record."""
    bells, n = struct.unpack_from("<HH", data, 0)
    out = []
    for i in range(n):
        rec = data[4 + 68 * i:4 + 68 * (i + 1)]
        ax, kind, answer, kept, rbells = struct.unpack_from("<HBBBB", rec, 0)
        out.append((ax, kind, answer, kept, rbells, rec[6:].split(b"\0")[0]))
    return bells, out


@on_machines(DOSBOX, DOSBOX_X)
class FileDialogs(unittest.TestCase):
    def test_a_font_chosen_in_the_list_is_added_and_saved(self):
        # (test_selectors.py takes a loaded font on through a restart and VESK /i.)
        exe = require_vesk()
        glyphs = bytes((i * 7 + 3) & 0xFF for i in range(256 * 14))
        # In the file selector End goes to the last entry, the only file behind whatever
        # directories there are; Enter on a file goes to the Load button, Enter there loads.
        script = [key("alt+f"), F3, END, SNAP, key("enter"), key("enter"), key("ctrl+f2"),
                  key("esc"), key("alt+x"), key("y")]
        shots, r = run_environment(script, exe, files={"NEW14.FNT": glyphs}, with_result=True)
        selector = shots[0]
        self.assertEqual(selector.chars[WY + 3][WX + 3:WX + 12], "C:\\*.fnt ")
        self.assertIn("new14      fnt ", [row[WX + 3:WX + 18] for row in selector.chars[WY + 6:WY + 14]])
        self.assertEqual(selector.chars[WY + 16][WX + 1:WX + 27], " NEW14.FNT            3584")
        fonts = objects(VeskExe(r.file("VESK.EXE")), FONT_KIND)
        self.assertEqual(len(fonts), 4)
        # Named after the entry as DOS gives it, unmarked.
        self.assertEqual(fonts[3], (FONT_KIND, b"NEW14".ljust(16), b"\x0e\x00" + glyphs))

    def test_a_layout_saved_and_loaded_back_is_byte_identical(self):
        exe = require_vesk()
        shipped = VeskExe(test_copy(exe))
        # The keyboard selector opens on the current layout (Vesk:Russian as shipped).
        current = objects(shipped, LAYOUT_KIND)[shipped.settings()[CURRENT_LAYOUT]]
        self.assertEqual(current[1], b"Vesk:Russian".ljust(16))
        russian = current[2]
        # Save as "rus" (".kbd" is added), then Load: the field holds the mask, so the list
        # entry under the cursor is taken, End's: the only .kbd, behind any directories.
        script = [key("alt+k"), F2, SHIFT_TAB, typed("rus"), ALT_S,
                  F3, END, SNAP, ALT_L, key("ctrl+f2"), key("esc"), key("alt+x"), key("y")]
        shots, r = run_environment(script, exe, with_result=True)
        self.assertEqual(r.file("RUS.KBD"), russian)
        self.assertEqual(shots[0].chars[WY + 16][WX + 1:WX + 27], " RUS.KBD               106")
        layouts = objects(VeskExe(r.file("VESK.EXE")), LAYOUT_KIND)
        self.assertEqual(layouts[-1], (LAYOUT_KIND, b"RUS_1".ljust(16), russian))

    def test_dot_dot_leads_a_directory_whose_names_sort_before_it(self):
        # DOSBox lists a host directory in its own order, where "!!!", "$$$" and "()" come
        # before "." and "..".
        exe = require_vesk()
        dirs = ["()", "DOC", "$$$", "!!!"]
        files = {f"WORK\\{d}\\KEEP.TXT": b"kept" for d in dirs}
        files["WORK\\A.FNT"] = bytes(256 * 8)
        script = [key("alt+f"), F3, SHIFT_TAB, typed("c:\\work\\*.*"), key("enter"), SNAP,
                  key("esc"), key("esc"), key("alt+x"), key("y")]
        shot = run_environment(script, exe, files=files)[0]
        self.assertEqual(shot.chars[WY + 3][WX + 3:WX + 15], "C:\\WORK\\*.* ")
        rows = [row[WX + 3:WX + 18] for row in shot.chars[WY + 6:WY + 14]]
        self.assertEqual(rows, [n.ljust(15) for n in ("..", "!!!", "$$$", "()", "DOC")]
                         + ["a          fnt ", " " * 15, " " * 15])
        self.assertEqual(shot.chars[WY + 16][WX + 1:WX + 28], " ..               \u25baUP--DIR\u25c4")

    def test_a_drive_without_a_disk_beeps_and_the_chooser_stays(self):
        exe = require_vesk()
        script = [key("alt+f"), F3, ALT_D, SNAP, key("a"), SNAP, key("c"), SNAP,
                  key("esc"), key("esc"), key("alt+x"), key("y")]
        shots, r = run_environment(script, exe, with_result=True,
                                   commands=["DOSLOG A", "VESK", "DOSLOG D"])
        chooser, after_a, after_c = shots
        # A (played), C and DOSBox's Z: three buttons.
        self.assertEqual(chooser.chars[9][26 + 8:26 + 14], "Select")
        self.assertEqual(chooser.chars[11][28:47], "Select drive letter")
        self.assertEqual(chooser.chars[13][31:44], " A \u2584  C \u2584  Z ")
        self.assertEqual(after_a.chars, chooser.chars, "the chooser stays as it was")
        self.assertEqual(after_c.chars[WY + 3][WX + 3:WX + 12], "C:\\*.fnt ")
        self.assertNotIn("Select drive letter", after_c.text())
        bells, calls = doslog(r.file("DOSLOG.BIN"))
        played = [c for c in calls if c[1] == 2]
        self.assertEqual(len(played), 1, calls)
        ax, _, answer, kept, during, _ = played[0]
        self.assertEqual(ax >> 8, 0x32)
        self.assertEqual(answer, 3, "Fail")
        self.assertEqual(kept, 1, "every register but AL, DF and the stack given back")
        self.assertEqual((during, bells), (1, 1), "one bell, from the handler")


# A FAT image through imgmount, where DOS attributes are real: DOSBox 0.74's drives only.
@on_machines(DOSBOX)
class FileDialogsOnAFatDisk(unittest.TestCase):
    def test_a_read_only_font_loads_and_keeps_its_attribute(self):
        exe = require_vesk()
        tools_or_skip()
        work = tempfile.mkdtemp(prefix="vesk-ro-")
        self.addCleanup(shutil.rmtree, work, True)
        image = FatImage(work)
        glyphs = bytes((i * 5 + 1) & 0xFF for i in range(256 * 8))
        image.put("LOCKED.FNT", glyphs, read_only=True)
        with open(image.path, "rb") as f:
            before = f.read()
        script = [key("alt+f"), F3, SHIFT_TAB, typed("a:\\locked.fnt"), ALT_L, key("ctrl+f2"),
                  key("esc"), key("alt+x"), key("y")]
        _, r = run_environment(script, exe, files={"FAT.IMG": before}, with_result=True,
                               commands=["DOSLOG", "imgmount a fat.img -t floppy", "VESK", "DOSLOG D"])
        fonts = objects(VeskExe(r.file("VESK.EXE")), FONT_KIND)
        self.assertEqual(fonts[-1], (FONT_KIND, b"locked".ljust(16), b"\x08\x00" + glyphs))
        self.assertEqual(r.file("FAT.IMG"), before, "not a byte of the disk changed")
        with open(image.path, "wb") as f:
            f.write(r.file("FAT.IMG"))
        self.assertTrue(image.read_only("LOCKED.FNT"))
        _, calls = doslog(r.file("DOSLOG.BIN"))
        on_font = [(ax, path) for ax, kind, _, _, _, path in calls if path.upper().endswith(b"LOCKED.FNT")]
        self.assertIn((0x4300, b"a:\\locked.fnt"), on_font, "its attributes were read")
        self.assertFalse([c for c in on_font if c[0] != 0x4300], "and never set")


if __name__ == "__main__":
    unittest.main()
