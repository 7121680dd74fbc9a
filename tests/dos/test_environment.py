"""The environment in DOSBox under scripted keys and mouse: start screen, pull-downs by their
Alt keys and by clicks, Esc, the exit question, value lists, the Repeat Rate grid, FastKey,
Screen Mode, and Save Changes followed by a restart."""
import os
import unittest

from dosbox import Screen, ScreenAssertions, require_vesk
from envscript import FONT, SNAP, click, key, keys, run_environment, test_copy
from machines import DOSBOX, DOSBOX_X, on_machines
from vesk_exe import CURRENT_FONT, NUMLOCK, SCREEN_MODE, VeskExe

EXPECTED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "expected")


def expected(name):
    return Screen.load(os.path.join(EXPECTED, name + ".txt"))


@on_machines(DOSBOX, DOSBOX_X)
class EnvironmentScreens(ScreenAssertions, unittest.TestCase):
    def check(self, shots, names):
        self.assertEqual(len(shots), len(names), "snapshots taken")
        for i, (shot, name) in enumerate(zip(shots, names)):
            with self.subTest(snapshot=i, screen=name):
                self.assertScreen(shot, expected(name), msg=f"snapshot {i}: {name}")

    def test_menus_by_keys_and_exit_question(self):
        exe = require_vesk()
        script = [SNAP, key("alt+d"), SNAP, key("esc"), SNAP,
                  key("alt+s"), SNAP, key("esc"), key("alt+h"), SNAP, key("esc"),
                  key("alt+d"), key("alt+f"), SNAP,          # Alt-F closes Driver first
                  key("alt+x"), SNAP, key("esc"), SNAP,       # Esc keeps the environment
                  key("alt+x"), key("tab"), SNAP, key("n"), SNAP,
                  key("alt+x"), key("y"), SNAP]               # Yes ends: no last snapshot
        shots, r = run_environment(script, exe, commands=["VESK", "SCRDUMP AFTER.BIN"],
                                   with_result=True)
        self.check(shots, ["start", "driver", "start", "setup", "help", "fonts", "exit",
                           "bar_exit", "exit_no", "bar_exit"])
        after = Screen(r.file("AFTER.BIN"))
        self.assertEqual(after.text().strip(), "", "the video mode was set again")
        self.assertEqual(after.bda[0x85], 16)

    def test_menus_by_mouse(self):
        exe = require_vesk()
        script = [click(44, 0), SNAP, click(72, 0), SNAP,   # Setup, then Exit over it
                  click(40, 9), SNAP,                        # the No button
                  click(2, 0), SNAP, click(3, 0), SNAP,     # Driver; again keeps it open
                  click(5, 10), SNAP, click(44, 11), SNAP]  # the Repeat Rate grid, " 2.5"
        shots = run_environment(script, exe)
        self.check(shots, ["setup", "exit", "bar_exit", "driver", "driver", "rate_grid",
                           "driver_rate_2_5"])

    def test_value_lists_grid_and_fastkey(self):
        exe = require_vesk()
        script = [key("alt+d"), key("n"), SNAP, key("n"), SNAP, key("n"), SNAP,
                  key("up"), key("up"), key("enter"), SNAP,
                  key("left"), key("enter"), SNAP, key("esc"), key("alt+d"), key("f"), SNAP]
        shots = run_environment(script, exe)
        self.check(shots, ["driver_numlock_1", "driver_numlock_2", "driver_numlock_3",
                           "rate_grid", "driver_rate_2_5", "driver_fastkey_off"])

    def test_screen_mode_switches_at_once(self):
        exe = require_vesk()
        shots = run_environment([key("alt+s"), key("m"), SNAP, key("m"), SNAP], exe)
        self.check(shots, ["setup_ega", "setup_vga"])
        self.assertEqual(shots[0].bda[0x85], 14, "8x14 characters, 350 lines")
        self.assertEqual(shots[1].bda[0x85], 16, "8x16 characters, 400 lines")

    def test_stored_screen_mode_ega_applies_at_start(self):
        exe = require_vesk()
        shots = run_environment([key("alt+s"), SNAP], exe, settings={SCREEN_MODE: 0})
        self.check(shots, ["setup_ega_start"])
        self.assertEqual(shots[0].bda[0x85], 14)

    def test_screen_mode_stays_ega_on_an_ega_adapter(self):
        exe = require_vesk()
        shots = run_environment([key("alt+s"), SNAP, key("m"), SNAP], exe, machine="ega")
        self.check(shots, ["setup_ega_start", "setup_ega"])
        self.assertEqual([s.bda[0x85] for s in shots], [14, 14])

    def test_save_changes_survives_a_restart(self):
        exe = require_vesk()
        script = [key("alt+d"), key("n"), key("ctrl+f2"), key("esc"), key("alt+x"), key("y"),
                  key("alt+d"), SNAP, key("esc"), key("alt+x"), key("y")]
        shots, r = run_environment(script, exe, commands=["VESK", "VESK"], with_result=True)
        self.check(shots, ["driver_saved"])
        before = VeskExe(test_copy(exe))
        after = VeskExe(r.file("VESK.EXE"))
        self.assertEqual(after.settings()[NUMLOCK], 0)
        want = bytearray(before.data)
        want[before.settings_file_offset + NUMLOCK] = 0
        self.assertEqual(bytes(after.data), bytes(want), "only the NumLock byte changed")
        self.assertFalse({"VESKNEW.$$$", "VESKOLD.$$$"} & set(r.files), "no temporary left")

    def test_failed_save_keeps_the_program_file_and_says_so(self):
        exe = require_vesk()
        # Directories of the new file's name and of every other name it may take.
        names = ["VESKNEW.$$$"] + [f"VESKNEW.$${d}" for d in range(1, 10)]
        script = [key("alt+d"), key("n"), key("esc"), key("ctrl+f2"), SNAP, key("space"),
                  SNAP, key("alt+s"), key("up"), key("enter"), SNAP, key("space"), SNAP,
                  key("esc"), key("alt+x"), key("y")]
        shots, r = run_environment(script, exe, files={f"{n}/KEEP.TXT": b"x" for n in names},
                                   with_result=True)
        self.check(shots, ["save_failed", "start", "setup_save_failed", "setup_save"])
        self.assertEqual(r.file("VESK.EXE"), test_copy(exe), "the program file is unchanged")
        for n in names:
            self.assertEqual(r.file(f"{n}/KEEP.TXT"), b"x")
        self.assertEqual([f for f in r.files if f.startswith("VESK") and f not in r.inputs], [],
                         "no temporary file was left")

    def test_fonts_named_on_the_command_line(self):
        exe = require_vesk()
        glyphs14 = bytes((i * 7) & 0xFF for i in range(256 * 14))
        files = {"NEW14.FNT": glyphs14, "BAD.FNT": bytes(3585), "NEW16.FNT": bytes(4096)}
        # The second name is no font file: the box names it, and it and every later name
        # are dropped.
        script = [SNAP, key("space"), SNAP, key("ctrl+f2"), key("alt+x"), key("y")]
        shots, r = run_environment(script, exe, commands=["VESK new14.fnt bad.fnt new16.fnt"],
                                   files=files, with_result=True)
        # The box names the file that is no font; then the font selector opens on the new font.
        self.check(shots, ["wrong_font_bad", "fonts_loaded"])
        before = VeskExe(test_copy(exe)).records()
        after = VeskExe(r.file("VESK.EXE"))
        recs = after.records()
        self.assertEqual(recs[:len(before)], before)
        self.assertEqual(len(recs), len(before) + 1)
        new = recs[-1]
        self.assertEqual((new.kind, new.name, new.length), (0x02, b"NEW14           ", 0x12 + 3584))
        body = after.data[new.offset + 3 + 16:new.offset + 3 + new.length]
        self.assertEqual(body, b"\x0e\x00" + glyphs14)
        self.assertEqual(after.data[-2:], b"\x00\x00")
        self.assertEqual(after.settings()[CURRENT_FONT], 3, "the new font is current")

    def test_font_files_that_are_no_fonts_are_named_and_not_loaded(self):
        exe = require_vesk()
        # Too long, empty, missing, a directory.
        files = {"BIG.FNT": bytes(8448), "EMPTY.FNT": b"", "FONTS.FNT/A.TXT": b"x"}
        names = ["big", "empty", "none", "fonts"]
        run = [SNAP, key("space"), SNAP, key("ctrl+f2"), key("alt+x"), key("y")]
        shots, r = run_environment(run * len(names), exe, files=files, with_result=True,
                                   commands=[f"VESK {n}.fnt" for n in names])
        want = []
        for n in names:
            want += ["wrong_font_" + n, "start"]  # then the environment starts normally
        self.check(shots, want)
        self.assertEqual(r.file("VESK.EXE"), test_copy(exe))

    def test_install_driver_from_the_menu_ends_with_the_installed_message(self):
        exe = require_vesk()
        shots, r = run_environment([key("alt+d"), SNAP, key("i")], exe, with_result=True,
                                   commands=["VESK", "SCRDUMP AFTER.BIN", "VESK /i",
                                             "SCRDUMP AGAIN.BIN"])
        self.check(shots, ["driver"])
        after = Screen(r.file("AFTER.BIN")).text()
        self.assertRegex(after, r"Now stays resident at segment [0-9A-F]{4} in 1st Mb\.")
        self.assertIn("Already installed.", Screen(r.file("AGAIN.BIN")).text())

    def test_uninstall_driver_from_the_menu(self):
        exe = require_vesk()
        script = [key("alt+d"), SNAP, key("u"), SNAP, key("esc"), key("alt+x"), key("y")]
        shots, r = run_environment(script, exe, with_result=True,
                                   commands=["VESK /i", "VESK", "VESK /u", "SCRDUMP U.BIN"])
        # Uninstall was current; afterwards Install is enabled and current, Uninstall not.
        self.check(shots, ["driver_resident", "driver"])
        self.assertIn("Cannot uninstall - not resident now.", Screen(r.file("U.BIN")).text())

    def test_screen_font_in_block_zero_has_the_drawing_glyphs(self):
        exe = require_vesk()
        _, r = run_environment([FONT, key("alt+s"), key("m"), FONT], exe, with_result=True)
        for name, h in (("FONT00.BIN", 16), ("FONT01.BIN", 14)):  # VGA, then EGA
            with self.subTest(height=h):
                plane = r.file(name)
                glyph = lambda c: plane[c * 32:c * 32 + 32]
                edge = lambda row: row in (0, h - 1)
                pad = bytes(32 - h)
                self.assertEqual(glyph(0x09), bytes(0xFF if edge(i) else 0x80 for i in range(h)) + pad)
                self.assertEqual(glyph(0x0A), bytes(0xFF if edge(i) else 0x00 for i in range(h)) + pad)
                self.assertEqual(glyph(0x0B), bytes(0xFF if edge(i) else 0x01 for i in range(h)) + pad)
                self.assertEqual(glyph(0x0C), bytes([0xE7] * h) + pad)
                bar = range(h // 2 - 2, h // 2 + 2)
                self.assertEqual(glyph(0xFF), bytes(0xFF if edge(i) or i in bar else 0 for i in range(h)) + pad)
                self.assertTrue(any(glyph(0x41)[:h]), "the letter A comes from the ROM set")
                self.assertEqual(glyph(0x41)[h:], pad)

    def test_start_menu_from_the_command_line(self):
        exe = require_vesk()
        shots = run_environment([SNAP], exe, commands=["VESK /s"])
        self.check(shots, ["setup"])


if __name__ == "__main__":
    unittest.main()
