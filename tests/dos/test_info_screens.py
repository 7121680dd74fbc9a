"""The About, Greetz and Thanx screens in DOSBox under scripted keys and mouse: they run, end
on a key (which the menus never see) and on a second click (the click that chose the menu
entry does not end them), and give back the screen and the character generator exactly;
AutoAbout shows About at start; Greetz's star count falls behind on a slow machine."""
import unittest

from dosbox import require_vesk
from envscript import LOWER, REGS, REGS_LENGTH, SNAP, click, font_block, idle, key, run_environment, test_copy
from vesk_exe import AUTO_ABOUT, HELP

# The About palette's 40 shades as documented (character, attribute).
SHADES = {(0xB0, 0x00), (0xB0, 0x01), (0xB1, 0x01), (0xB0, 0x10), (0xB0, 0x11), (0xB0, 0x07),
          (0xB0, 0x17), (0xB1, 0x07), (0xB1, 0x17), (0xB0, 0x06), (0xB0, 0x16), (0xB0, 0x70),
          (0xB0, 0x71), (0xB0, 0x77), (0xB1, 0x06), (0xB1, 0x16), (0xB0, 0x76), (0xB1, 0x76),
          (0xB0, 0x60), (0xB0, 0x61), (0xB0, 0x67)}
LETTER = (0x20, 0x00)

HELP_TITLE = (53, 0)
ITEM_ROW = {"about": 2, "greetz": 3, "thanx": 4}
DRIVER_TITLE = (3, 0)  # a click here, if the menus saw it, would open the Driver pull-down


def cells(shot):
    data = shot.cell_bytes()
    return [(data[i], data[i + 1]) for i in range(0, 4000, 2)]


def cell(shot, row, col):
    return cells(shot)[row * 80 + col]


def text(shot, row, col, n):
    return shot.chars[row][col:col + n]


def by_mouse(item, during):
    """Help pull-down by a click, the item made current (as the click on it will make it),
    the item by a click, `during` entries, then a click on the Driver title to end the
    screen; font blocks 0 to 2 and the video registers copied before and after."""
    blocks = [font_block(b) for b in (0, 1, 2)] + [REGS]
    row = ITEM_ROW[item]
    return ([click(*HELP_TITLE)] + [key("down")] * (row - 2) + [SNAP] + blocks + [click(53, row)]
            + during + [click(*DRIVER_TITLE), SNAP] + blocks)


def by_keys(letter, during):
    """Esc (closes what is open), Alt-H and the item's letter, `during` entries, Esc to end the
    screen (the pull-down would close if the menus got it)."""
    return [key("esc"), key("alt+h"), SNAP, REGS, key(letter)] + during + [key("esc"), SNAP, REGS]


class InfoScreens(unittest.TestCase):
    def assertGivenBack(self, before, after, what):
        self.assertEqual(cells(after), cells(before), f"{what}: the screen is as before")
        self.assertEqual(after.bda[0x4E:0x50], before.bda[0x4E:0x50], f"{what}: page offset")

    def assertFontsGivenBack(self, r):
        for b in range(3):
            self.assertEqual(r.file(f"FONT{b + 4:02d}.BIN"), r.file(f"FONT{b:02d}.BIN"),
                             f"font block {b} is as before")
        self.assertRegsGivenBack(r, 3, 7)

    def assertRegsGivenBack(self, r, first, second):
        before, after = (r.file(f"FONT{n:02d}.BIN")[:REGS_LENGTH] for n in (first, second))
        self.assertTrue(any(before[:768]), "the DAC colours were read")
        seq, crtc = 768 + 0x15, 768 + 0x15 + 5
        self.assertEqual(before[seq + 3], 0x04, "the environment's character map")
        self.assertEqual(before[crtc:crtc + 2], b"\0\0", "display start 0")
        self.assertEqual(after[:768], before[:768], "DAC colours as before")
        self.assertEqual(after[768:seq], before[768:seq], "attribute controller as before")
        self.assertEqual(after[seq:], before[seq:], "sequencer and display start as before")

    def assertAbout(self, shot, what):
        # The version box: rows 17 to 21, columns 3 to 76 in attribute 70h, "/" and "\" corners,
        # the three lines from row 18, column 23.
        for row in range(17, 22):
            for col in range(3, 77):
                self.assertEqual(cell(shot, row, col)[1], 0x70, f"{what}: box at {row},{col}")
        self.assertEqual((text(shot, 17, 3, 1), text(shot, 17, 76, 1)), ("/", "\\"), what)
        self.assertEqual((text(shot, 21, 3, 1), text(shot, 21, 76, 1)), ("\\", "/"), what)
        self.assertEqual(text(shot, 18, 23, 8), "Orlomir ", what)
        self.assertEqual(text(shot, 19, 23, 13), "version 1.37 ", what)
        self.assertNotEqual(text(shot, 20, 23, 20).strip(), "", f"{what}: the author line")
        # Every other cell of rows 1 to 23 is a plasma shade or a letter of the tag, and the
        # tag "Vesk" (columns 12 onward, rows 2 to 17) has letter cells.
        letters = 0
        for row in range(1, 24):
            for col in range(80):
                if 17 <= row <= 21 and 3 <= col <= 76:
                    continue
                c = cell(shot, row, col)
                self.assertIn(c, SHADES | {LETTER}, f"{what}: cell {row},{col}")
                letters += c == LETTER and 2 <= row <= 17 and col >= 12
        self.assertGreater(letters, 100, f"{what}: the product tag")

    def test_about_by_mouse_and_by_keys(self):
        exe = require_vesk()
        script = by_mouse("about", [idle(3), SNAP, idle(3), SNAP]) + by_keys("a", [idle(3), SNAP])
        shots, r = run_environment(script, exe, with_result=True)
        menu, run1, run2, after_click, menu_keys, run_keys, after_keys = shots
        self.assertEqual(text(menu, 2, 53, 5), "About")
        # The click that chose About was still held when About began: About went on.
        self.assertAbout(run1, "after the opening click")
        self.assertAbout(run2, "later")
        self.assertNotEqual(cells(run1), cells(run2), "the palette turns")
        self.assertGivenBack(menu, after_click, "ended by a click")
        self.assertFontsGivenBack(r)
        self.assertRegsGivenBack(r, 8, 9)
        self.assertAbout(run_keys, "opened by keys")
        self.assertGivenBack(menu_keys, after_keys, "ended by Esc")

    def test_greetz_by_mouse_and_by_keys(self):
        exe = require_vesk()
        # The keys part ends after an odd number of frames, with the second page showing.
        script = by_mouse("greetz", [idle(80), SNAP]) + by_keys("g", [idle(6), SNAP])
        shots, r = run_environment(script, exe, with_result=True)
        menu, running, after_click, menu_keys, running_keys, after_keys = shots
        for shot, what in ((running, "by mouse"), (running_keys, "by keys")):
            self.assertEqual(text(shot, 22, 29, 12), "Performance ", what)
            self.assertEqual(text(shot, 22, 46, 6), " stars", what)
            self.assertTrue(text(shot, 22, 41, 5).isdigit(), what)
            self.assertEqual(cell(shot, 22, 29)[1], 0x07, what)
        # 80 frames on: the logo has slid down into the top rows (attribute 5).
        self.assertTrue(any(cell(running, row, col)[1] == 0x05 for row in range(1, 5)
                            for col in range(80)), "the logo")
        self.assertGivenBack(menu, after_click, "ended by a click")
        self.assertGivenBack(menu_keys, after_keys, "ended by Esc")
        self.assertFontsGivenBack(r)
        self.assertRegsGivenBack(r, 8, 9)

    def test_thanx_by_mouse_and_by_keys(self):
        exe = require_vesk()
        script = by_mouse("thanx", [SNAP, idle(120), SNAP]) + by_keys("t", [idle(5), SNAP])
        shots, r = run_environment(script, exe, with_result=True)
        menu, cold, burning, after_click, menu_keys, running_keys, after_keys = shots
        # At first there is no heat: the heading in the brightest pair (glyph 1 on 6Ch) on black.
        lit = [(row, col) for row in range(1, 24) for col in range(80) if cell(cold, row, col) == (1, 0x6C)]
        self.assertTrue(lit and all(1 <= row <= 8 and 4 <= col < 76 for row, col in lit),
                        "\"Thanx to:\" in rows 1 to 8, columns 4 to 75")
        self.assertTrue(all(cell(cold, row, col) in ((0x20, 0), (1, 0x6C))
                            for row in range(1, 24) for col in range(80)))
        # Later the fire burns in the shading glyphs 1 to 4.
        fire = [c for c in cells(burning)[80:24 * 80] if 1 <= c[0] <= 4]
        self.assertGreater(len(fire), 200, "the fire")
        self.assertEqual(burning.chars[0], menu.chars[0], "the menu bar row stays")
        self.assertGivenBack(menu, after_click, "ended by a click")
        self.assertGivenBack(menu_keys, after_keys, "ended by Esc")
        self.assertFontsGivenBack(r)
        self.assertRegsGivenBack(r, 8, 9)

    def test_with_the_help_window_below_the_screen(self):
        # 8-line cells: the help window shows below row 24 and must come back as well.
        exe = require_vesk()
        script = []
        # The pull-down keeps its current item: Down from About to Greetz, then to Thanx.
        for letter, down, blocks in (("g", 1, (1, 2)), ("t", 1, (0, 1))):
            fonts = [font_block(b) for b in blocks]
            script += ([key("esc"), key("alt+h")] + [key("down")] * down + [SNAP, LOWER] + fonts
                       + [key(letter), idle(20), SNAP, key("esc"), SNAP, LOWER] + fonts)
        shots, r = run_environment(script, exe, with_result=True, settings={HELP: 1})
        self.assertEqual(len(shots), 10)
        for n, what in enumerate(("Greetz", "Thanx")):
            menu, lower, running, after, lower_after = shots[5 * n:5 * n + 5]
            self.assertEqual(running.bda[0x85], 8, "8-line cells")
            self.assertIn("HELP", "".join(lower.chars), "the help window")
            self.assertNotEqual(cells(running), cells(menu), f"{what} ran")
            self.assertGivenBack(menu, after, what)
            self.assertEqual(cells(lower_after), cells(lower), f"{what}: the help window is as before")
            for k in range(2):
                self.assertEqual(r.file(f"FONT{4 * n + k + 2:02d}.BIN"), r.file(f"FONT{4 * n + k:02d}.BIN"),
                                 f"{what}: font block as before")

    def test_auto_about_shows_about_once_at_start(self):
        exe = require_vesk()
        script = [SNAP, key("alt+d"), SNAP, key("alt+h"), SNAP]
        shots = run_environment(script, exe, settings={AUTO_ABOUT: 1})
        about, after, help_menu = shots
        self.assertAbout(about, "at start")
        # Alt-D ended About and was not passed on: no pull-down is open, the desktop shows.
        self.assertEqual(text(after, 0, 0, 41), "  Driver   Fonts   Keyboards   DOS Tables")
        self.assertEqual(text(after, 2, 0, 10), "▀▄▀▄▀▄▀▄▀▄")
        self.assertEqual(text(help_menu, 2, 53, 5), "About", "the environment goes on")


class OverlayRegion(unittest.TestCase):
    def test_save_after_the_screens_writes_the_program_as_it_was(self):
        # The screens run from an overlay copied into the code segment; what was copied in is
        # not part of the program: Save Changes writes the same file, and it starts again.
        exe = require_vesk()
        script = [key("alt+h"), key("a"), idle(3), key("esc"), key("t"), idle(3), key("esc"),
                  key("esc"), key("ctrl+f2"), key("alt+x"), key("y"),   # the first run ends
                  key("alt+h"), SNAP]
        shots, r = run_environment(script, exe, with_result=True, commands=["VESK", "VESK"])
        self.assertEqual(r.file("VESK.EXE"), test_copy(exe), "the saved program is byte for byte the same")
        self.assertEqual(len(shots), 1)
        self.assertEqual(text(shots[0], 2, 53, 5), "About", "the saved program starts and runs")


def star_counts(exe, cycles):
    """Greetz's star count after 102, 204 and 306 frames (one frame per script entry)."""
    script = [key("alt+h"), key("g")] + [idle(100), SNAP] * 3 + [key("esc")]
    shots = run_environment(script, exe, cycles=cycles, timeout=120)
    return [int(text(s, 22, 41, 5)) for s in shots]


class GreetzPerformance(unittest.TestCase):
    def test_star_count_drops_on_a_slow_machine(self):
        exe = require_vesk()
        fast = star_counts(exe, "max")
        slow = star_counts(exe, "fixed 3000")
        print(f"stars after 102, 204, 306 frames: cycles=max {fast}, cycles=fixed 3000 {slow}")
        # On the slow machine frames of two ticks lowered the maximum: the count fell behind
        # the frames (each adds a star until then) and grows no more.
        self.assertLess(slow[0], 102, slow)
        self.assertLessEqual(slow[2], slow[0], slow)
        # At full speed it went on growing, far past the slow machine's.
        self.assertGreater(fast[0], slow[0], (fast, slow))
        self.assertGreater(fast[2], 2 * slow[2], (fast, slow))

if __name__ == "__main__":
    unittest.main()
