"""The help window in DOSBox: F1 shrinks the cells to 8 lines and shows, below the 25 rows,
the text of the help source for the selected item; it follows the selection, turns pages,
gives the 14 or 16 lines back, starts on when the setting says so, and shows the English
set once vesktool has put it in; the selectors' panels have their texts, and the font the
selectors show in the second character set follows the cell height."""
import os
import re
import subprocess
import tempfile
import unittest

from dosbox import require_vesk
from envscript import LOWER, SNAP, font_block, key, run_environment
from machines import DOSBOX, DOSBOX_X, on_machines
from vesk_exe import CURRENT_FONT, HELP, SCREEN_MODE, VeskExe

HELP_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "help")
# Documented colour table entries: help text 75, its highlight 76; the window is drawn with
# the plain dialog palette (22..33 in place of 2..13), so its picture in colour 4 shows entry 24.
TEXT, HIGHLIGHT, PICTURE = 0xB2, 0xB5, 0xB2
TEXT_ROW = 29 - 25  # the help text's first row in a snapshot of the rows below the 25


def source_pages(name, header):
    """Pages of one record of a help source: lists of rows, each (text, highlighted flags)."""
    lines = open(os.path.join(HELP_DIR, name), encoding="utf-8").read().split("\n")
    start = lines.index("== " + header) + 1
    pages, rows = [], []
    for line in lines[start:]:
        if line.startswith("=="):
            break
        if line.startswith("#"):
            continue
        if line == "{page}":
            pages.append(rows)
            rows = []
            continue
        m = re.match(r"\{indent (\d+)\}", line)
        indent = int(m.group(1)) if m else 0
        text, flags, on = " " * indent, [False] * indent, False
        for ch in line[m.end() if m else 0:]:
            if ch == "~":
                on = not on
            else:
                text += ch
                flags.append(on)
        rows.append((text, flags))
    while rows and rows[-1][0] == "":
        rows.pop()
    pages.append(rows)
    return pages


@on_machines(DOSBOX, DOSBOX_X)
class HelpWindow(unittest.TestCase):
    def assertHelpShows(self, lower, rows, what):
        """The text area of a snapshot of rows 25..49 holds these rows, then blank ones."""
        for r in range(13):
            col, width = (6, 73) if r < 2 else (4, 75)
            text, flags = rows[r] if r < len(rows) else ("", [])
            got = lower.chars[TEXT_ROW + r][col:col + width]
            self.assertEqual(got, text.ljust(width), f"{what}: row {r}")
            attrs = lower.attrs[TEXT_ROW + r][col:col + len(text)]
            self.assertEqual(attrs, [HIGHLIGHT if f else TEXT for f in flags], f"{what}: colours of row {r}")

    def assertWindow(self, lower, interior_rows):
        self.assertEqual(lower.chars[2][0], "\u266a", "the frame's corner (glyph 0Dh) at row 27")
        self.assertIn(" HELP Window ", lower.chars[2])
        self.assertEqual(lower.chars[3][1:5], "\u263a\u263b\u2665\u2666", "the picture, glyphs 01h-04h")
        self.assertEqual(lower.attrs[3][1:5], [PICTURE] * 4)
        bottom = 2 + interior_rows + 1
        self.assertEqual(lower.chars[bottom][0], "\u21a8", f"the bottom corner (17h) at row {25 + bottom}")

    def test_f1_shows_the_selected_items_text_and_gives_the_16_lines_back(self):
        exe = require_vesk()
        script = [key("f1"), SNAP, LOWER, key("alt+d"), LOWER, key("down"), LOWER,
                  key("esc"), key("right"), LOWER, key("f1"), SNAP]
        shots = run_environment(script, exe, settings={HELP: 0})
        top, bar, install, hotkeys, fonts, off = shots
        self.assertEqual(top.bda[0x85], 8, "8-line cells while help is on")
        self.assertWindow(bar, 18)
        self.assertHelpShows(bar, source_pages("helptext.txt", "MENU_BAR 0")[0], "menu bar on Driver")
        self.assertHelpShows(install, source_pages("helptext.txt", "DRIVER_MENU 0")[0], "Install Driver")
        # Uninstall is disabled without a resident driver: Down lands on Select Global Hotkeys.
        self.assertHelpShows(hotkeys, source_pages("helptext.txt", "DRIVER_MENU 2")[0], "Select Global Hotkeys")
        # Right on the bar opens the neighbour's pull-down: the font selector's list.
        # (The Fonts pull-down's record is an alias of the font selector's.)
        self.assertHelpShows(fonts, source_pages("helptext.txt", "FONT_SELECTOR any")[0], "font selector")
        self.assertEqual(off.bda[0x85], 16, "F1 again: 16-line cells")

    def test_the_selectors_have_their_texts(self):
        exe = require_vesk()
        script = [key("alt+f"), LOWER, key("right"), LOWER, key("esc"), key("alt+k"), LOWER,
                  key("enter"), LOWER]
        shots = run_environment(script, exe, settings={HELP: 1})
        # The pull-downs' records are aliases of the selectors': the list and the operations
        # column show the same text.
        for shot, header in zip(shots, ["FONT_SELECTOR any", "FONT_SELECTOR any", "KEYBOARD_SELECTOR any",
                                        "KEYBOARD_SELECTOR any"]):
            self.assertHelpShows(shot, source_pages("helptext.txt", header)[0], header)

    def test_the_font_shown_in_block_one_follows_the_cell_height(self):
        exe = require_vesk()
        _, r = run_environment([font_block(1), key("f1"), font_block(1)], exe, with_result=True,
                                   settings={HELP: 1, CURRENT_FONT: 2})
        shipped = VeskExe.load(exe)
        font = next(x for x in shipped.records() if x.name.startswith(b"Vesk:8x16"))
        data = shipped.data
        glyph = lambda c: bytes(data[font.offset + 21 + c * 16:font.offset + 21 + c * 16 + 16])  # noqa: E731
        on, off = r.file("FONT00.BIN"), r.file("FONT01.BIN")
        for c in (0x41, 0xE0):
            # 8-line cells with help on: the middle 8 rows; 16-line cells: the whole glyph.
            self.assertEqual(on[c * 32:c * 32 + 32], glyph(c)[4:12] + bytes(24))
            self.assertEqual(off[c * 32:c * 32 + 32], glyph(c) + bytes(16))

    def test_ega_mode_gets_its_14_lines_back(self):
        exe = require_vesk()
        shots = run_environment([key("f1"), SNAP, LOWER, key("f1"), SNAP], exe,
                                settings={HELP: 0, SCREEN_MODE: 0})
        on, lower, off = shots
        self.assertEqual(on.bda[0x85], 8)
        self.assertWindow(lower, 15)
        self.assertEqual(off.bda[0x85], 14)

    def test_pages_turn_and_a_one_page_text_stays(self):
        exe = require_vesk()
        help_item = source_pages("helptext.txt", "HELP_MENU 3")
        self.assertEqual(len(help_item), 2, "the help switch's text has two pages")
        script = [key("alt+h"), key("down"), key("down"), key("down"), LOWER,
                  key("ctrl+pgdn"), LOWER, key("ctrl+pgdn"), LOWER, key("ctrl+pgdn"), key("ctrl+pgup"), LOWER,
                  key("esc"), key("alt+s"), key("ctrl+pgdn"), LOWER]
        shots = run_environment(script, exe, settings={HELP: 1})
        self.assertHelpShows(shots[0], help_item[0], "page 1")
        self.assertHelpShows(shots[1], help_item[1], "page 2")
        self.assertHelpShows(shots[2], help_item[0], "past the last page: the first")
        self.assertHelpShows(shots[3], help_item[0], "Ctrl-PgUp back to the first")
        self.assertHelpShows(shots[4], source_pages("helptext.txt", "SETUP_MENU 0")[0], "one-page text")

    def test_a_modal_question_shows_its_own_text(self):
        # The delete question runs alone (no global keys), but help stays on and follows it.
        exe = require_vesk()
        shots = run_environment([key("alt+f"), key("up"), key("f8"), LOWER, key("esc"), LOWER],
                                exe, settings={HELP: 1})
        self.assertHelpShows(shots[0], source_pages("helptext.txt", "DELETE_QUESTION any")[0], "delete question")
        self.assertHelpShows(shots[1], source_pages("helptext.txt", "FONT_SELECTOR any")[0], "back in the font selector")

    def test_global_keys_work_in_the_keyboard_editor_and_the_state_window(self):
        # Neither runs alone: F1 switches help on and off inside them and Ctrl-PgDn and
        # Ctrl-PgUp turn the editor's pages, while their 25 rows stay as they were.
        exe = require_vesk()
        pages = source_pages("helptext.txt", "KEYBOARD_EDITOR any")
        self.assertEqual(len(pages), 2, "the editor's text has two pages")
        script = [key("alt+k"), key("e"), SNAP, key("f1"), SNAP, LOWER,
                  key("ctrl+pgdn"), LOWER, key("ctrl+pgup"), LOWER,
                  key("f1"), SNAP, key("esc"),
                  key("tab"), SNAP, key("f1"), SNAP, key("f1"), SNAP]
        shots = run_environment(script, exe, settings={HELP: 0})
        self.assertEqual(len(shots), 9)
        editor, editor_on, first, second, first_again, editor_off, state, state_on, state_off = shots
        for before, on, off, what in ((editor, editor_on, editor_off, "Keyboard Editor"),
                                      (state, state_on, state_off, "State Window")):
            with self.subTest(window=what):
                self.assertEqual(before.bda[0x85], 16)
                self.assertEqual(on.bda[0x85], 8, "F1: 8-line cells")
                self.assertEqual(off.bda[0x85], 16, "F1 again")
                self.assertEqual(on.cell_bytes(), before.cell_bytes(), "its 25 rows with help on")
                self.assertEqual(off.cell_bytes(), before.cell_bytes(), "and off again")
        self.assertIn(" State Window ", state.chars[2], "the State Window open at row 2")
        with self.subTest(window="Keyboard Editor's help pages"):
            self.assertHelpShows(first, pages[0], "page 1")
            self.assertHelpShows(second, pages[1], "page 2")
            self.assertHelpShows(first_again, pages[0], "Ctrl-PgUp back to page 1")

    def test_f1_in_the_font_editor_and_scale_font_but_not_in_the_dialogs_that_run_alone(self):
        # The Font Editor keeps every global key and Scale Font the help and macro keys:
        # F1 switches help on inside them. The file selector and the Rename dialog run
        # alone: F1 there leaves the 16-line cells (Rename on the font above the New entry).
        exe = require_vesk()
        script = [key("alt+f"), key("e"), key("f1"), SNAP, key("f1"), key("esc"),
                  key("s"), key("f1"), SNAP, key("f1"), key("esc"),
                  key("f3"), key("f1"), SNAP, key("esc"),
                  key("up"), key("r"), key("f1"), SNAP, key("esc")]
        shots = run_environment(script, exe, settings={HELP: 0})
        self.assertEqual(len(shots), 4)
        cases = (("Font Editor", " Editor ", 8), ("Scale Font", " Scale Font ", 8),
                 ("file selector", " Load ", 16), ("Rename dialog", "Rename current Font:", 16))
        for shot, (window, title, height) in zip(shots, cases):
            with self.subTest(window=window):
                self.assertIn(title, shot.text(), "the window is open")
                self.assertEqual(shot.bda[0x85], height)

    def test_help_on_at_start_and_the_english_set(self):
        exe = require_vesk()
        vesktool = os.environ.get("VESKTOOL") or os.path.join(os.path.dirname(exe), "tools", "vesktool", "vesktool")
        if not os.path.exists(vesktool):
            raise unittest.SkipTest(f"vesktool not built ({vesktool})")
        with tempfile.TemporaryDirectory() as tmp:
            english = os.path.join(tmp, "VESK.EXE")
            with open(exe, "rb") as src, open(english, "wb") as dst:
                dst.write(src.read())
            subprocess.run([vesktool, "helptext", english, os.path.join(HELP_DIR, "helptext_en.txt")],
                           check=True, capture_output=True)
            shots = run_environment([SNAP, LOWER], english, settings={HELP: 1})
        self.assertEqual(shots[0].bda[0x85], 8, "help on from the start")
        self.assertHelpShows(shots[1], source_pages("helptext_en.txt", "MENU_BAR 0")[0], "English")


if __name__ == "__main__":
    unittest.main()
