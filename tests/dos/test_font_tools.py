"""The font tools in DOSBox under scripted keys and mouse: the Font Editor opened from the
font selector, a glyph changed with keys, the mouse and Right Shift, seen in the character
generator (the preview slots of block 0, the glyph's slot of block 1) and in the library
after Save Changes and a restart; Scale 16 to 8 and the new font in the list and in the
saved file; the Font Test and BIOS Font Test windows opened by Ctrl-T and Alt-T."""
import unittest

from dosbox import encode_cells, require_vesk
from envscript import (FONT, SNAP, VGA, click, font_block, key, keys, run_environment,
                       shift_flags, test_copy)
from machines import DOSBOX, DOSBOX_X, on_machines
from vesk_exe import VeskExe
from vgaimage import VgaState

# The test windows: 50 x 4 centred, so the frame at column 13, row 9; the input line on
# row 12 from column 15.
WIN_COL, WIN_ROW = 13, 9
LINE_ROW, LINE_COL = 12, 15
# Vesk:Russian (the shipped current layout), unshifted q w e r t y: "йцукен" in CP866.
RUSSIAN_QWERTY = bytes([0xA9, 0xE6, 0xE3, 0xAA, 0xA5, 0xAD])

# The Font Editor: the ASCII table at the screen's left edge (its grid at row 4, column
# 2), the Char window's grid from column 55 on row 3 + (19 - H) // 2.
TABLE_ROW, TABLE_COL = 4, 2
GRID_COL = 55
# Colour attributes of the pixels as the documented colour table gives them for the
# editor's indices 71 (clear), 81 (set).
CLEAR_ATTR, SET_ATTR = 0x01, 0x70


def font_record(exe_bytes, name):
    v = VeskExe(exe_bytes)
    for rec in v.records():
        if rec.name == name.encode().ljust(16):
            return v, rec
    raise AssertionError(f"no font {name!r}")


def glyph(exe_bytes, name, code):
    v, rec = font_record(exe_bytes, name)
    data = v.data[rec.offset + 3 + 16:rec.offset + 3 + rec.length]
    h = data[0]
    return list(data[2 + code * h:2 + (code + 1) * h])


def table_cell(code):
    """(col, row) of a code in the ASCII table while the editor is open."""
    return TABLE_COL + 2 * (code % 16), TABLE_ROW + code // 16


@on_machines(DOSBOX, DOSBOX_X)
class FontTests(unittest.TestCase):
    def line(self, shot, n):
        chars = bytes(encode_cells(shot.chars[LINE_ROW]))[LINE_COL:LINE_COL + n]
        return chars, set(shot.attrs[LINE_ROW][LINE_COL:LINE_COL + n])

    def test_font_test_types_through_the_current_layout(self):
        exe = require_vesk()
        # Vesk:8x16 (one up from the New entry) becomes the current font.
        script = [key("alt+f"), key("up"), key("esc"), SNAP,
                  key("ctrl+t"), keys(*"qwerty1"), SNAP, VGA, key("esc"), SNAP,
                  key("alt+t"), keys(*"qwerty1"), SNAP, key("esc"), SNAP]
        shots, r = run_environment(script, exe, with_result=True)
        self.assertEqual(len(shots), 5)
        start, font_test, closed, bios_test, closed_again = shots
        text, attrs = self.line(font_test, 8)
        self.assertEqual(text, RUSSIAN_QWERTY + b"1 ")
        # Colour index 0x61 is attribute 0x0D: bit 3 set selects the current font's block.
        self.assertEqual(attrs, {0x0D})
        self.assertIn(" Font Test ", font_test.text().splitlines()[WIN_ROW])
        self.assertIn("FontTest Editor:", font_test.text().splitlines()[WIN_ROW + 2])
        # The letters are drawn in the current font: Vesk:8x16's glyphs in that block.
        state = VgaState(r.file("VGA00.BIN"))
        for code in RUSSIAN_QWERTY:
            self.assertEqual(list(state.glyph(code, 0x0D)), glyph(test_copy(exe), "Vesk:8x16", code),
                             f"glyph {code:#x}")
        self.assertEqual(closed.cell_bytes(), start.cell_bytes(), "Esc restored the screen")
        text, attrs = self.line(bios_test, 8)
        self.assertEqual(text, b"qwerty1 ")
        # Colour index 0x49, attribute 0x06: bit 3 clear, the environment's screen font.
        self.assertEqual(attrs, {0x06})
        self.assertIn(" BIOS Font Test ", bios_test.text().splitlines()[WIN_ROW])
        self.assertEqual(closed_again.cell_bytes(), start.cell_bytes())

    def test_editor_changes_a_glyph_by_keys_and_mouse_and_it_survives_save_and_restart(self):
        exe = require_vesk()
        code = 0x41
        h = 16
        top = 3 + (19 - h) // 2
        edit = [key("alt+f"), key("up"), key("e"), click(*table_cell(code))]
        script = edit + [
            key("home"), key("space"),           # (0, 0) toggled
            key("right"), key("1"),              # (0, 1) set
            click(GRID_COL + 3 * 7 + 1, top + 2),  # (2, 7) toggled by the mouse
            shift_flags(1), key("down"), key("down"), shift_flags(0),  # Right Shift: (0, 1), (1, 1)
            SNAP, FONT, font_block(1),
            key("esc"), key("ctrl+f2"), key("esc"), key("alt+x"), key("y"),
        ]
        # The restart finds Vesk:8x16 current: the cursor index is saved with the settings.
        again = [key("alt+f"), key("e"), click(*table_cell(code)), SNAP, key("esc"), key("esc"),
                 key("alt+x"), key("y")]
        script += again
        shots, r = run_environment(script, exe, commands=["VESK", "VESK"], with_result=True)
        self.assertEqual(len(shots), 2)
        want = glyph(test_copy(exe), "Vesk:8x16", code)
        want[0] ^= 0x80
        want[0] &= ~0x40  # set by 1, then toggled by the Right Shift step
        want[1] ^= 0x40
        want[2] ^= 0x01
        self.assertNotEqual(want, glyph(test_copy(exe), "Vesk:8x16", code))
        # The library in the saved program file.
        self.assertEqual(glyph(r.file("VESK.EXE"), "Vesk:8x16", code), want)
        # Plane 2: the preview slots 13h to 16h of block 0 hold the glyph (the font is as
        # high as the screen's cells, so each slot holds it once), block 1 its own slot.
        block0, block1 = r.file("FONT00.BIN"), r.file("FONT01.BIN")
        for slot in range(0x13, 0x17):
            self.assertEqual(list(block0[slot * 32:slot * 32 + h]), want, f"preview slot {slot:#x}")
        self.assertEqual(list(block1[code * 32:code * 32 + h]), want)
        # The grid before the save and after the restart: set and clear pixels.
        for shot in shots:
            for row in range(h):
                for x in range(8):
                    if (row, x) in ((1, 1), (2, 1), (0, 0)):
                        continue  # the cursor (at (2, 1) before, (0, 0) after)
                    on = want[row] & (0x80 >> x)
                    self.assertEqual(shot.attrs[top + row][GRID_COL + 3 * x], SET_ATTR if on else CLEAR_ATTR,
                                     f"pixel ({row}, {x})")

    def test_editor_tools_by_key_and_by_mouse(self):
        exe = require_vesk()
        h, a, b = 16, 0x41, 0x42
        top = 3 + (19 - h) // 2
        g = glyph(test_copy(exe), "Vesk:8x16", a)
        # The tools' rules for the whole glyph (ROL, rows), computed here.
        g = [v ^ 0xFF for v in g]                                    # I: invert
        g = [int(f"{v:08b}"[::-1], 2) for v in g]                    # X: mirror left-right
        g = g[::-1]                                                  # Y: mirror top-bottom
        g = g[1:] + g[:1]                                            # W: up, row 0 to the bottom
        g = [(v << 1 | v >> 7) & 0xFF for v in g]                    # A: left, bit 7 to bit 0
        g = g[1:] + [0]                                              # Del: row 0 out, empty row in
        g = g[:1] + g[:-1]                                           # Ins: row 0 doubled
        copied = list(g)
        # The mouse: Fill armed by its button, then performed from the clicked pixel (5, 1).
        fill_from = (5, 1)
        filled = list(g)
        if not filled[fill_from[0]] & (0x80 >> fill_from[1]):
            seen, todo = set(), [fill_from]
            while todo:
                r, x = todo.pop()
                if (r, x) in seen or not (0 <= r < h and 0 <= x < 8) or g[r] & (0x80 >> x):
                    continue
                seen.add((r, x))
                todo += [(r + 1, x), (r - 1, x), (r, x + 1), (r, x - 1)]
            for r, x in seen:
                filled[r] |= 0x80 >> x
        script = [key("alt+f"), key("up"), key("e"), click(*table_cell(a)),
                  keys(*"ixywa"), key("del"), key("ins"),
                  key("gray*"), key("gray+"), key("backspace"), key("gray*"),  # copy onto B
                  key("gray-"),
                  click(35 + 2, 2 + 15),                                     # "  Fill  " arms
                  click(GRID_COL + 3 * fill_from[1] + 1, top + fill_from[0]),
                  SNAP, key("esc"), key("ctrl+f2"), key("esc"), key("alt+x"), key("y")]
        shots, r = run_environment(script, exe, with_result=True)
        self.assertEqual(len(shots), 1)
        saved = r.file("VESK.EXE")
        self.assertEqual(glyph(saved, "Vesk:8x16", b), copied, "the copy onto the next character")
        self.assertEqual(glyph(saved, "Vesk:8x16", a), filled)
        self.assertNotEqual(filled, copied, "the fill set pixels")

    def test_editor_takes_undo_and_return_as_lower_case_letters(self):
        # u and r as the keyboard gives them (no Shift, no Caps Lock): I inverts the glyph,
        # U puts the undo buffer taken on opening back, R closes the editor.
        exe = require_vesk()
        code = 0x41
        script = [key("alt+f"), key("up"), key("e"), click(*table_cell(code)),
                  key("i"), key("u"), key("r"), SNAP,
                  key("ctrl+f2"), key("esc"), key("alt+x"), key("y")]
        shots, r = run_environment(script, exe, with_result=True)
        self.assertEqual(len(shots), 1)
        closed = shots[0]
        # The font selector again: its ASCII Table window in its place at column 31, row 2.
        self.assertIn(" ASCII Table ", closed.chars[2][31:66], closed.text())
        self.assertNotIn(" Char ", closed.text(), "the editor's Char window is gone")
        self.assertEqual(glyph(r.file("VESK.EXE"), "Vesk:8x16", code), glyph(test_copy(exe), "Vesk:8x16", code),
                         "inverted and undone")

    def test_scale_dialog_draws_its_minus_and_plus_buttons_whole(self):
        exe = require_vesk()
        shots = run_environment([key("alt+f"), key("up"), key("s"), SNAP], exe)
        self.assertEqual(len(shots), 1)
        dialog = shots[0]
        # The dialog at column 1, row 3. Rows 5 to 13 of it: " - " from column 14 (one right
        # of 13, which "Insert@Start:" reaches), the value at 18, " + " from column 20; each
        # button followed by its right-shadow cell (DCh) and over a bottom-shadow row (DFh)
        # from its second column to one past its end.
        left = 1
        for row in range(5, 14, 2):
            line, below = dialog.chars[3 + row], dialog.chars[3 + row + 1]
            self.assertEqual(line[left + 14:left + 24], " - \u2584" + line[left + 18:left + 20] + " + \u2584",
                             dialog.text())
            self.assertEqual(below[left + 15:left + 18], "\u2580" * 3)
            self.assertEqual(below[left + 21:left + 24], "\u2580" * 3)
        self.assertEqual(dialog.chars[3 + 7][left + 1:left + 14], "Insert@Start:")
        self.assertEqual(dialog.chars[3 + 13][left + 18:left + 20], "16")

    def test_scale_sixteen_to_eight_adds_the_font_and_saves_its_glyphs(self):
        exe = require_vesk()
        script = ([key("alt+f"), key("up"), key("s")] + [key("gray-")] * 8 +
                  [SNAP, key("enter"), SNAP, key("ctrl+f2"), key("esc"), key("alt+x"), key("y")])
        shots, r = run_environment(script, exe, with_result=True)
        self.assertEqual(len(shots), 2)
        dialog, listed = shots
        self.assertIn(" Scale Font ", dialog.text().splitlines()[3])
        self.assertIn("s_Vesk:8x16", dialog.text().splitlines()[6])
        self.assertEqual(dialog.text().splitlines()[16][19:21], "08")
        self.assertIn("s_Vesk:8x16", listed.text().splitlines()[6], "the new font in the list")
        saved = r.file("VESK.EXE")
        _, rec = font_record(saved, "s_Vesk:8x16")
        self.assertEqual((rec.kind, rec.length), (0x02, 0x12 + 256 * 8))
        source = test_copy(exe)
        for code in range(256):
            g = glyph(source, "Vesk:8x16", code)
            want = [g[2 * j] | g[2 * j + 1] for j in range(8)]
            self.assertEqual(glyph(saved, "s_Vesk:8x16", code), want, f"glyph {code:#x}")


if __name__ == "__main__":
    unittest.main()
