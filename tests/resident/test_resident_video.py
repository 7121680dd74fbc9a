"""The resident module's video side in DOSBox, installed by the RESLOAD test loader.

Judged from what FONTCHK writes: the character generator's block 0 (plane 2), the INT 43h
and INT 1Fh vectors with the glyphs they point at, the installation check's answer, the
character height and mode, and the resident block itself (for the private stack's use).
Expected glyphs come from the shipped library file, not from the program.
"""

import os
import struct
import subprocess
import unittest

from dosbox import run_dos
from machines import DOSBOX, DOSBOX_X, on_machines

STACK_FILL = 0x5A
# Bytes of the private stack kept free above the deepest use measured here, for the frames
# of a real BIOS, a mouse driver and other handlers that DOSBox's callbacks do not have.
STACK_MARGIN = 256


def library_fonts(path):
    """{height: glyph bytes} of the marked fonts of a library file, first of each height."""
    data = open(path, "rb").read()
    pos, fonts = 0, {}
    while True:
        n = struct.unpack_from("<H", data, pos)[0]
        if n == 0:
            return fonts
        kind = data[pos + 2]
        if kind & 0x1F == 0x02 and kind & 0x80:
            h = struct.unpack_from("<H", data, pos + 3 + 16)[0]
            fonts.setdefault(h, data[pos + 3 + 18:pos + 3 + 18 + 256 * h])
        pos += 3 + n


def all_fonts(path):
    """[(height, marked, glyphs)] of every font object, in library order."""
    data = open(path, "rb").read()
    pos, out = 0, []
    while True:
        n = struct.unpack_from("<H", data, pos)[0]
        if n == 0:
            return out
        kind = data[pos + 2]
        if kind & 0x1F == 0x02:
            h = struct.unpack_from("<H", data, pos + 3 + 16)[0]
            out.append((h, bool(kind & 0x80), data[pos + 3 + 18:pos + 3 + 18 + 256 * h]))
        pos += 3 + n


def symbols(elf):
    out = subprocess.run(["nm", elf], check=True, capture_output=True, text=True).stdout
    return {p[2]: int(p[0], 16) for p in (l.split() for l in out.splitlines()) if len(p) == 3}


class Check:
    """One FONTCHK file."""

    def __init__(self, data):
        self.plane = data[:8192]
        info = data[8192:8208]
        self.vec43, self.vec1f = struct.unpack_from("<II", info, 0)
        self.segment, self.height, self.mode = struct.unpack_from("<HBB", info, 8)
        self.block = data[8208:8208 + 8192]
        self.at43 = data[16400:16400 + 4096]
        self.at1f = data[20496:20496 + 1024]

    def generator(self, height):
        """The 256 glyphs of block 0 as `height` rows each."""
        return b"".join(self.plane[c * 32:c * 32 + height] for c in range(256))


def own_font():
    """OWNFONT's documented pattern: glyph c, row r = (c ^ (r * 0x11)) ^ 0xA5."""
    return bytes(((c ^ ((r * 0x11) & 0xFF)) ^ 0xA5) for c in range(256) for r in range(16))


@on_machines(DOSBOX, DOSBOX_X)
class ResidentVideoTest(unittest.TestCase):
    COMMANDS = [
        "FONTCHK F0.BIN",          # before the driver: the BIOS font
        "RESLOAD",                 # build, hook, enable (the enable loads the font)
        "FONTCHK F1.BIN",
        "VIDCALL 0003",            # a program's mode set
        "FONTCHK F2.BIN",
        "OWNFONT",                 # a program's own font (AX=1110h)
        "FONTCHK F3.BIN",
        "VIDCALL 0E41",            # other video calls keep it
        "FONTCHK F4.BIN",
        "VIDCALL 0003",            # until its next mode set
        "FONTCHK F5.BIN",
        "VIDCALL 1112",            # ROM 8x8 load: the driver's 8-line font
        "FONTCHK F6.BIN",
        "VIDCALL 1111",            # ROM 8x14: the shipped library marks no 14-line font
        "FONTCHK F7.BIN",
        "VIDCALL 0013",            # graphics: vectors only
        "FONTCHK F8.BIN",
        "VIDCALL 0003",
        "FONTCHK F9.BIN",
    ]

    @classmethod
    def setUpClass(cls):
        d = os.environ.get("RESIDENT_DOS_DIR")
        lib = os.environ.get("VESK_LIBRARY_BIN")
        if not d or not os.path.isfile(os.path.join(d, "RESLOAD.EXE")) or not lib:
            raise unittest.SkipTest("RESLOAD.EXE or the library not built")
        files = {n: os.path.join(d, n) for n in ("RESLOAD.EXE", "FONTCHK.COM", "VIDCALL.COM", "OWNFONT.COM")}
        cls.result = run_dos(cls.COMMANDS, files=files, timeout=60)
        cls.checks = [Check(cls.result.file(f"F{i}.BIN")) for i in range(10)]
        cls.fonts = library_fonts(lib)
        cls.every_font = all_fonts(lib)
        cls.syms = symbols(os.environ["RESIDENT_ELF"])

    def assert_driver_font(self, check, height):
        self.assertEqual(check.height, height)
        self.assertEqual(check.generator(height), self.fonts[height],
                         "character generator holds the library font of the current height")

    def test_no_driver_before_the_loader(self):
        c = self.checks[0]
        self.assertEqual(c.segment, 0)
        self.assertNotEqual(c.generator(16), self.fonts[16], "the BIOS font differs from ours")

    def test_installation_check_answers_the_resident_segment(self):
        segs = {c.segment for c in self.checks[1:]}
        self.assertEqual(len(segs), 1)
        seg = segs.pop()
        self.assertNotEqual(seg, 0)
        block = self.checks[1].block
        self.assertEqual(block[0], 0xE9, "the video hook's jump at offset 0")

    def test_enable_and_mode_set_load_the_driver_font(self):
        self.assert_driver_font(self.checks[1], 16)
        self.assert_driver_font(self.checks[2], 16)
        self.assert_driver_font(self.checks[5], 16)
        self.assert_driver_font(self.checks[9], 16)

    def test_int_43h_and_1fh_point_at_the_driver_glyphs(self):
        for i in (1, 2, 5, 9):
            c = self.checks[i]
            self.assertEqual(c.vec43 >> 16 >= c.segment, True)
            self.assertEqual(c.at43, self.fonts[16][:4096], f"F{i}: INT 43h")
            self.assertEqual(c.at1f, self.fonts[8][1024:2048], f"F{i}: INT 1Fh = characters 128-255 of 8x8")

    def test_a_program_font_stays_until_the_next_mode_set(self):
        self.assertEqual(self.checks[3].generator(16), own_font())
        self.assertEqual(self.checks[4].generator(16), own_font(), "teletype output reloads nothing")
        self.assert_driver_font(self.checks[5], 16)

    def test_rom_8x8_load_is_followed_by_the_driver_8x8(self):
        c = self.checks[6]
        self.assert_driver_font(c, 8)
        self.assertEqual(c.at43[:2048], self.fonts[8], "INT 43h at the 8-line glyphs")

    def test_no_font_of_the_height_keeps_the_rom_font_and_the_vectors(self):
        c = self.checks[7]
        self.assertEqual(c.height, 14)
        self.assertNotIn(14, self.fonts)
        unmarked14 = [g for h, m, g in self.every_font if h == 14 and not m]
        self.assertTrue(unmarked14)
        self.assertNotEqual(c.generator(14), unmarked14[0])
        self.assertEqual((c.vec43, c.vec1f), (self.checks[6].vec43, self.checks[6].vec1f))

    def test_graphics_mode_sets_the_vectors_only(self):
        c = self.checks[8]
        self.assertEqual(c.mode, 0x13)
        self.assertEqual(c.at43[:256 * c.height], self.fonts[c.height][:256 * c.height])
        self.assertEqual(c.at1f, self.fonts[8][1024:2048])

    def test_private_stack_use(self):
        low, top = self.syms["__front_end"], self.syms["__stack_top"]
        size = top - low
        deepest = 0
        for i, c in enumerate(self.checks[1:], 1):
            stack = c.block[low:top]
            untouched = next((k for k, b in enumerate(stack) if b != STACK_FILL), size)
            deepest = max(deepest, size - untouched)
        print(f"\nprivate stack: deepest use {deepest} of {size} bytes")
        self.assertGreater(deepest, 0, "the hooks ran on the private stack")
        self.assertLessEqual(deepest + STACK_MARGIN, size,
                             f"{STACK_MARGIN} bytes kept free for a real BIOS and other handlers")


@on_machines(DOSBOX, DOSBOX_X)
class NestedEntryOnAForeignStackTest(unittest.TestCase):
    """NESTVID under the driver: every mode set and font load (the program's and the
    driver's own) is held with interrupts on until a timer tick has come, and the tick
    handler calls INT 10h AH=0Fh from a stack of its own; inside that call, once it has
    reached the handler under the driver on the driver's stack, a second such call comes
    from a second stack."""

    @classmethod
    def setUpClass(cls):
        d = os.environ.get("RESIDENT_DOS_DIR")
        lib = os.environ.get("VESK_LIBRARY_BIN")
        if not d or not os.path.isfile(os.path.join(d, "NESTVID.COM")) or not lib:
            raise unittest.SkipTest("NESTVID.COM or the library not built")
        files = {n: os.path.join(d, n) for n in ("RESLOAD.EXE", "FONTCHK.COM", "NESTVID.COM")}
        cls.result = run_dos(["NESTVID RESLOAD.EXE", "FONTCHK F.BIN"], files=files, timeout=60)
        names = ("iterations", "bad_mode", "ticks", "inside", "bad_answer", "overwritten", "below",
                 "not_below", "passed", "elsewhere", "second", "second_passed", "second_elsewhere",
                 "segment")
        cls.n = dict(zip(names, struct.unpack("<14H", cls.result.file("NESTVID.BIN"))))
        print(f"\nNESTVID: {cls.n}")
        cls.check = Check(cls.result.file("F.BIN"))
        cls.fonts = library_fonts(lib)

    def test_the_program_went_on_working(self):
        self.assertNotEqual(self.n["segment"], 0, "the driver answered the installation check")
        self.assertEqual(self.n["iterations"], 8)
        self.assertEqual(self.n["bad_mode"], 0, "mode 3 after every call")
        self.assertEqual(self.check.mode, 3)
        self.assertEqual(self.check.height, 16)
        self.assertEqual(self.check.generator(16), self.fonts[16], "the driver's font is loaded")

    def test_the_timer_calls_came_inside_the_drivers_calls_and_were_answered(self):
        self.assertGreaterEqual(self.n["inside"], 8, self.n)
        self.assertEqual(self.n["bad_answer"], 0, "every AH=0Fh call answered mode 3, 80 columns")

    def test_a_nested_entry_continues_below_the_live_frames(self):
        self.assertEqual(self.n["overwritten"], 0,
                         f"the frames above an interrupted stack pointer stay as they were: {self.n}")
        self.assertGreater(self.n["below"], 0, self.n)
        self.assertEqual((self.n["not_below"], self.n["elsewhere"]), (0, 0), self.n)

    def test_without_room_a_nested_entry_is_passed_straight_on(self):
        self.assertGreater(self.n["second"], 0, self.n)
        self.assertEqual(self.n["second_passed"], self.n["second"], self.n)


if __name__ == "__main__":
    unittest.main()
