"""Console exits of VESK.EXE in DOSBox: the banner and message boxes, cell by cell."""

import os
import struct
import sys
import unittest

from dosbox import Screen, ScreenAssertions, require_vesk, run_and_dump
from machines import DOSBOX, DOSBOX_X, on_machines

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from vesk_exe import VeskExe  # noqa: E402

FULL, UPPER, LOWER, LEFT, RIGHT = "█", "▀", "▄", "▌", "▐"
BOX, TEXT, HI = 0x7E, 0x70, 0x7F


class Expected:
    """Builds an expected screen row by row from runs of (text, attribute)."""

    def __init__(self):
        self.chars = [" " * 80 for _ in range(25)]
        self.attrs = [[0x07] * 80 for _ in range(25)]
        self.row = 0

    def put(self, *runs):
        text = "".join(t for t, _ in runs)
        assert len(text) == 80, f"row {self.row} is {len(text)} cells"
        self.chars[self.row] = text
        self.attrs[self.row] = [a for t, a in runs for _ in t]
        self.row += 1

    def banner(self):
        title = "Vesk 1.37: The Orlomir "
        self.put((" " * 80, 0x0E))
        self.put((FULL + UPPER * 78 + FULL, 0x0E))
        self.put((LEFT, 0x0E), (" " * 27, 0x0F), (title, 0x0F), (" " * 28, 0x0E), (RIGHT, 0x0E))
        self.put((FULL + LOWER * 78 + FULL, 0x0E))

    def text_row(self, *interior):
        self.put((LEFT, BOX), *interior, (RIGHT, BOX))

    def box(self, before, text, after):
        self.put((FULL + UPPER * 78 + FULL, BOX))
        self.text_row((" " * before, TEXT), (text, TEXT), (" " * after, TEXT))
        self.bottom()

    def bottom(self):
        self.put((FULL + LOWER * 78 + FULL, BOX))

    def screen(self, cursor):
        return Screen(chars=self.chars, attrs=self.attrs, cursor=cursor, mode=0x03)


def sp(n):
    return (" " * n, TEXT)


def t(s):
    return (s, TEXT)


def hi(s):
    return (s, HI)


def usage_screen():
    e = Expected()
    e.banner()
    e.put((FULL + " " * 78 + FULL, BOX))
    e.text_row(sp(20), t("Usage: Vesk ["), hi("options"), t("] ["), hi("fontname.ext.."), t("]"), sp(20))
    e.text_row(sp(9), t("if font name(s) is specified will load font(s) if possible."), sp(10))
    e.text_row(sp(78))
    e.text_row(sp(2), hi("Options"), t(" are:"), sp(64))
    e.text_row(sp(78))
    e.text_row(sp(2), hi("/i"), t(" - install driver"), sp(34), hi("/u"), t(" - uninstall driver"), sp(2))
    e.text_row(sp(2), hi("/e"), t(" - start environment"), sp(54))
    e.text_row(sp(78))
    e.text_row(sp(2), hi("/d"), t(" - Driver menu"), sp(14), hi("/f"), t(" - Fonts menu"), sp(8), hi("/k"),
               t(" - Keyboards menu"), sp(4))
    e.text_row(sp(2), hi("/t"), t(" - DOS Tables menu"), sp(10), hi("/s"), t(" - Setup menu"), sp(8), hi("/h"),
               t(" - Help menu"), sp(9))
    e.text_row(sp(78))
    e.text_row(sp(2), hi("/m"), t("#### - Select segment for TSR module"), sp(38))
    e.text_row(sp(78))
    e.bottom()
    return e.screen(cursor=(19, 1))  # behind the closing blank in 07h


def box_screen(before, text, after):
    e = Expected()
    e.banner()
    e.box(before, text, after)
    return e.screen(cursor=(7, 1))


@on_machines(DOSBOX, DOSBOX_X)
class ConsoleScreens(ScreenAssertions, unittest.TestCase):
    def run_vesk(self, args, exe=None, **kw):
        exe = exe or require_vesk()
        return run_and_dump([f"VESK {args}".strip()], files={"VESK.EXE": exe}, timeout=20, **kw).screen()

    def test_unknown_options_show_banner_and_usage(self):
        for args in ["/x", "/X", "/u /x", "/", "a.fnt /q /i"]:
            with self.subTest(args=args):
                self.assertScreen(self.run_vesk(args), usage_screen())

    def test_uninstall_without_a_driver(self):
        want = box_screen(21, "Cannot uninstall - not resident now.", 21)
        for args in ["/u", "/U", "/e /u", "/u /i"]:
            with self.subTest(args=args):
                self.assertScreen(self.run_vesk(args), want)

    def test_no_ega_adapter_on_the_environment_path(self):
        want = box_screen(8, "No EGA-compatible video card found. Vesk cannot work properly.", 8)
        self.assertScreen(self.run_vesk("", machine="cga"), want)
        self.assertScreen(self.run_vesk("/f", machine="cga"), want)
        # The check belongs to the environment path only.
        self.assertScreen(self.run_vesk("/x", machine="cga"), usage_screen())


@on_machines(DOSBOX, DOSBOX_X)
class StartupState(ScreenAssertions, unittest.TestCase):
    def test_console_exit_gives_back_the_rows_of_the_saved_character_height(self):
        # The video mode is set again and the ROM font of the character height found at
        # start is loaded, so a 50-row (8-line) screen stays a 50-row screen.
        # (A probe run first loads that font.)
        exe = require_vesk()
        for height, rows in [("8", 50), ("14", 28)]:  # 400 scan lines
            with self.subTest(height=height):
                r = run_and_dump([f"ROWFONT {height}", "VESK /x"], files={"VESK.EXE": exe}, timeout=20)
                s = r.screens[-1]
                self.assertEqual(s.bda[0x85], int(height))
                self.assertEqual(s.bda[0x84] + 1, rows)
                self.assertEqual(s.chars[1], FULL + UPPER * 78 + FULL)

    def test_startup_setting_chooses_install_without_options(self):
        # Startup = CommandLine makes a bare VESK the install path, which has no EGA check;
        # Startup = Environment makes it the environment path, which has one. On a CGA
        # machine the two are told apart by the no-EGA box.
        no_ega = box_screen(8, "No EGA-compatible video card found. Vesk cannot work properly.", 8)
        for startup, expect_no_ega in [(0, True), (1, False)]:
            with self.subTest(startup=startup):
                exe = VeskExe.load(require_vesk())
                exe.set_setting(16, startup)
                screen = run_and_dump(["VESK"], files={"VESK.EXE": bytes(exe.data)}, machine="cga",
                                      timeout=20).screen()
                if expect_no_ega:
                    self.assertScreen(screen, no_ega)
                else:
                    self.assertIsNone(screen.find("No EGA-compatible"))
                    self.assertIsNotNone(screen.find("Now stays resident at segment "))


@on_machines(DOSBOX, DOSBOX_X)
class DamagedProgramFile(ScreenAssertions, unittest.TestCase):
    """A damaged library is refused with a box, and the file is left as it was."""

    def check_refused(self, data, text):
        r = run_and_dump(["VESK"], files={"VESK.EXE": bytes(data)}, timeout=20)
        screen = r.screen()
        row = screen.find(text)
        self.assertIsNotNone(row, screen.text())
        self.assertEqual(screen.chars[4], FULL + UPPER * 78 + FULL)
        self.assertEqual(screen.chars[5][0] + screen.chars[5][79], LEFT + RIGHT)
        self.assertEqual(screen.attrs[5][row[1]], TEXT)
        self.assertEqual(screen.cursor, (7, 1))
        self.assertEqual(r.file("VESK.EXE"), bytes(data))

    def test_damage_cases(self):
        exe = VeskExe.load(require_vesk())
        records = exe.records()
        last = records[-1]
        cases = []
        # Cut inside the last record: it runs past the end of the file.
        cases.append(("cut inside a record", exe.data[:last.offset + 40],
                      "an object runs past the end of the file"))
        # Cut behind the last record: the terminator is missing.
        cases.append(("terminator missing", exe.data[:-2], "its object library is cut short"))
        # A length word far beyond the end.
        bad = bytearray(exe.data)
        struct.pack_into("<H", bad, records[1].offset, 0xFFF0)
        cases.append(("length past the end", bad, "an object runs past the end of the file"))
        # Nineteen layouts.
        layout = next(r for r in records if r.kind & 0x7F == 0x01)
        body = bytes(exe.data[layout.offset:layout.offset + 3 + layout.length])
        extra = VeskExe(bytes(exe.data))
        lib = bytes(exe.data[exe.library_offset:-2])
        count = sum(1 for r in records if r.kind & 0x01)
        extra.replace_library(lib + body * (19 - count) + b"\0\0")
        cases.append(("nineteen layouts", extra.data, "more than 18 objects of one kind"))
        for name, data, text in cases:
            with self.subTest(name):
                self.check_refused(data, text)

    def test_eighteen_layouts_are_accepted(self):
        exe = VeskExe.load(require_vesk())
        records = exe.records()
        layout = next(r for r in records if r.kind & 0x7F == 0x01)
        body = bytes(exe.data[layout.offset:layout.offset + 3 + layout.length])
        count = sum(1 for r in records if r.kind & 0x01)
        lib = bytes(exe.data[exe.library_offset:-2])
        exe.replace_library(lib + body * (18 - count) + b"\0\0")
        r = run_and_dump(["VESK /x"], files={"VESK.EXE": bytes(exe.data)}, timeout=20)
        self.assertScreen(r.screen(), usage_screen())


if __name__ == "__main__":
    unittest.main()
