"""A VESK.EXE changed by vesktool in DOS: it starts, loads the changed library into its
library store, acts on changed settings, installs the added fonts (from a PSF file and from
a code-page file) and the changed hot keys, and its own Save Changes writes back exactly the
file the tool wrote; a damaged one is refused by the program too."""

import gzip
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest

from dosbox import ScreenAssertions, require_vesk, run_and_dump, run_dos
from envscript import SNAP, key, run_environment
from machines import DOSBOX, DOSBOX_X, on_machines
from test_console_screens import box_screen, usage_screen
from vesk_exe import VeskExe

MARGIN_PARAS = 0x10  # dumped in front of where the store should start
INSTALLED = re.compile(r"Now stays resident at segment ([0-9A-F]{4}) in 1st Mb\.")
# Resident block: the state fields at offset 22 of the resident segment; in them the near
# pointers to the font list (+12) and to the five global hot keys (+35).
STATE, FONT_LIST, GLOBAL_HOT_KEYS = 22, 12, 35


def pattern(glyph, row):
    return (glyph * 7 + row * 29 + 1) & 0xFF


def psf1_512(height):
    """A PSF1 font of 512 glyphs; the library takes the first 256."""
    data = bytearray([0x36, 0x04, 0x01, height])
    for g in range(512):
        data += bytes(pattern(g, r) for r in range(height))
    return bytes(data)


def font_cpi(pages):
    """A code-page file in the FONT layout: pages is a list of (code page, [(height, glyphs)])."""
    data = bytearray(b"\xffFONT   " + bytes(8) + struct.pack("<HBI", 1, 1, 0x17) + struct.pack("<H", len(pages)))
    for i, (number, fonts) in enumerate(pages):
        entry = len(data)
        data += struct.pack("<HIH8sH6xI", 28, 0, 1, b"EGA     ", number, entry + 28)
        body = b"".join(struct.pack("<BBBBH", h, 8, 0, 0, 256) + glyphs for h, glyphs in fonts)
        data += struct.pack("<HHH", 1, len(fonts), len(body)) + body
        if i + 1 < len(pages):
            struct.pack_into("<I", data, entry + 2, len(data))
    return bytes(data)


def console_font_glyphs(path):
    """A packed Linux console font (PSF1 or PSF2, 8 pixels wide): its height and, for every
    single character its Unicode table lists, that glyph's rows (the first glyph listing it)."""
    data = gzip.open(path).read()
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count, start, bytes_per_glyph = (512 if mode & 1 else 256), 4, height
    else:
        _, _, start, _, count, bytes_per_glyph, height, _ = struct.unpack_from("<8I", data)
    table = data[start + count * bytes_per_glyph:]
    glyphs, at = {}, 0
    for g in range(count):
        rows = data[start + g * bytes_per_glyph:start + (g + 1) * bytes_per_glyph]
        if data[:2] == b"\x36\x04":
            while True:
                (v,) = struct.unpack_from("<H", table, at)
                at += 2
                if v == 0xFFFF:
                    break
                if v == 0xFFFE:  # sequences up to the end of the glyph's list
                    while struct.unpack_from("<H", table, at)[0] != 0xFFFF:
                        at += 2
                    continue
                glyphs.setdefault(chr(v), rows)
        else:
            end = table.index(b"\xff", at)
            for ch in table[at:end].split(b"\xfe")[0].decode("utf-8"):
                glyphs.setdefault(ch, rows)
            at = end + 1
    return height, glyphs


def tool_path(vesk):
    path = os.environ.get("VESKTOOL") or os.path.join(os.path.dirname(vesk), "tools", "vesktool", "vesktool")
    if not os.path.isfile(path):
        raise unittest.SkipTest(f"vesktool not built ({path})")
    return path


def library_para(vesk):
    """Paragraph of the library store above the load segment, from the DOS link map."""
    map_path = os.path.join(os.path.dirname(vesk), "dos", "vesk.map")
    if not os.path.isfile(map_path):
        raise unittest.SkipTest(f"link map missing ({map_path})")
    with open(map_path) as f:
        m = re.search(r"0x([0-9a-fA-F]+)\s+__library_para\s*=", f.read())
    if not m:
        raise unittest.SkipTest("no __library_para in the link map")
    return int(m.group(1), 16)


def library_of(exe):
    """The library bytes of a program file, through its image locator."""
    tag, data_para, data_init_paras = struct.unpack_from("<4sHH", exe, 34)
    assert tag == b"VImg"
    return exe[32 + (data_para + data_init_paras) * 16:]


@on_machines(DOSBOX, DOSBOX_X)
class VeskToolInDos(ScreenAssertions, unittest.TestCase):
    def setUp(self):
        self.vesk = require_vesk()
        self.tool = tool_path(self.vesk)
        self.dir = tempfile.mkdtemp(prefix="vesktool-dos-")
        self.exe = os.path.join(self.dir, "VESK.EXE")
        shutil.copy(self.vesk, self.exe)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def vesktool(self, *args, status=0):
        r = subprocess.run([self.tool, *args], capture_output=True, text=True)
        self.assertEqual(r.returncode, status, r.stdout + r.stderr)
        return r

    def put(self, name, data):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def program(self):
        with open(self.exe, "rb") as f:
            return f.read()

    def install(self):
        """Installs the program file in DOS: the resident block's segment and its bytes."""
        r = run_and_dump(["VESK /i", "MEMDUMP /R 0 1800 RES.BIN"], files={"VESK.EXE": self.program()},
                         timeout=60)
        m = INSTALLED.search(r.screens[0].text())
        self.assertIsNotNone(m, r.screens[0].text())
        return int(m.group(1), 16), r.file("RES.BIN")

    def installed_added_font(self):
        """Installs the program file and returns the height and glyphs of the third marked font
        of the resident block: in library order Vesk:8x08, Vesk:8x16, then the one added."""
        g, block = self.install()
        fonts = struct.unpack_from("<H", block, STATE + FONT_LIST)[0]
        self.assertEqual(struct.unpack_from("<H", block, fonts)[0], 3)
        off, seg, height = struct.unpack_from("<HHB", block, fonts + 2 + 5 * 2)
        start = seg * 16 + off - g * 16
        return height, block[start:start + 256 * height]

    def test_changed_program_starts_and_loads_the_added_font(self):
        self.vesktool("add", self.exe, self.put("Cyr16.psf", psf1_512(16)))
        self.vesktool("mark", self.exe, "Cyr16")
        self.vesktool("hotkey", self.exe, "Select Font", "rCtrl-F")
        self.vesktool("hotkey", self.exe, "Enable/Disable", "lAlt-lShift-F12")
        self.vesktool("set", self.exe, "Help", "ON")
        exe = self.program()
        library = library_of(exe)

        # The dump starts MARGIN_PARAS below the store; the store is 0x10 paragraphs above
        # the program prefix (the load segment) plus the store's paragraph.
        start = 0x10 + library_para(self.vesk) - MARGIN_PARAS
        paras = MARGIN_PARAS * 2 + (len(library) + 15) // 16
        r = run_dos(["VESK /x", f"MEMDUMP {start:X} {paras:X} LIB.BIN", "SCRDUMP S.BIN"],
                    files={"VESK.EXE": exe}, timeout=30)
        self.assertScreen(r.screen("S.BIN"), usage_screen())
        self.assertEqual(r.file("VESK.EXE"), exe, "the program must not write its file here")

        dump = r.file("LIB.BIN")
        self.assertEqual(len(dump), paras * 16)
        at = dump.find(library)
        self.assertNotEqual(at, -1, "the changed library is not in the library store")
        # The next program's prefix may sit a paragraph off VESK's (its environment copy
        # holds its own path); the library must start on the store's first paragraph.
        self.assertLessEqual(abs(at - MARGIN_PARAS * 16), 32)
        self.assertEqual(at % 16, 0)

        # The added font as the library format defines it: length 0x12 + 256 x 16, kind
        # 0x82 (font, marked), the name blank padded, the height, the first 256 glyphs.
        font = struct.pack("<HB", 0x1012, 0x82) + b"Cyr16".ljust(16) + struct.pack("<H", 16)
        font += bytes(pattern(g, row) for g in range(256) for row in range(16))
        self.assertTrue(library.endswith(font + b"\0\0"))
        self.assertIn(font, dump[at:])

    def test_installed_driver_holds_the_added_font_and_the_changed_hot_keys(self):
        self.vesktool("set", self.exe, "Release Info", "Delete")
        self.vesktool("add", self.exe, self.put("Cyr14.psf", psf1_512(14)))
        self.vesktool("mark", self.exe, "Cyr14")
        self.vesktool("unmark", self.exe, "Vesk:8x08")
        self.vesktool("hotkey", self.exe, "Select Font", "rCtrl-F")
        self.vesktool("hotkey", self.exe, "NoFontRussian", "lCtrl-lAlt-lShift-N")
        self.vesktool("hotkey", self.exe, "Enable/Disable", "none")
        self.vesktool("hotkey", self.exe, "Toggle AutoInsert", "rAlt-Insert")
        self.vesktool("hotkey", self.exe, "Fix keyboard mode", "F12")
        g, block = self.install()

        def word(off):
            return struct.unpack_from("<H", block, off)[0]

        # The hot keys in block order, coded as the key-name table gives them.
        at = word(STATE + GLOBAL_HOT_KEYS)
        self.assertEqual(block[at:at + 20], bytes([0x9D, 0x21, 0, 0,
                                                   0x1D, 0x38, 0x2A, 0x31,
                                                   0, 0, 0, 0,
                                                   0xB8, 0x52, 0, 0,
                                                   0x58, 0, 0, 0]))
        # The marked fonts in library order: Vesk:8x16, then the added one.
        fonts = word(STATE + FONT_LIST)
        self.assertEqual(word(fonts), 2)
        heights, glyphs = [], []
        for i in range(2):
            off, seg, height = struct.unpack_from("<HHB", block, fonts + 2 + 5 * i)
            start = seg * 16 + off - g * 16
            heights.append(height)
            glyphs.append(block[start:start + 256 * height])
        self.assertEqual(heights, [16, 14])
        self.assertEqual(glyphs[1], bytes(pattern(c, row) for c in range(256) for row in range(14)))

    def test_installed_driver_holds_a_font_taken_from_a_code_page_file(self):
        glyphs14 = bytes(pattern(c, row) for c in range(256) for row in range(14))
        other = bytes(255 - b for b in glyphs14)
        cpi = font_cpi([(437, [(14, other)]),
                        (866, [(16, bytes(256 * 16)), (14, glyphs14)])])
        self.vesktool("set", self.exe, "Release Info", "Delete")
        self.vesktool("add", self.exe, self.put("ega.cpi", cpi), "--codepage", "866", "--height", "14")
        self.vesktool("mark", self.exe, "ega_866_8x14")
        height, glyphs = self.installed_added_font()
        self.assertEqual(height, 14)
        self.assertEqual(glyphs, glyphs14)

    def test_installed_driver_holds_a_console_font_placed_by_its_unicode_table(self):
        # CyrSlav-Terminus16 keeps its glyphs in an order of its own; code page 866 places each
        # character (its definition in Python's codecs): the driver must show "А" at 0x80.
        path = "/usr/share/consolefonts/CyrSlav-Terminus16.psf.gz"
        self.assertTrue(os.path.isfile(path), f"{path} missing: scripts/deps.sh installs console-setup-linux")
        height, by_char = console_font_glyphs(path)
        self.vesktool("set", self.exe, "Release Info", "Delete")
        self.vesktool("add", "--name", "Terminus16", self.exe, path)
        self.vesktool("mark", self.exe, "Terminus16")
        h, glyphs = self.installed_added_font()
        self.assertEqual(h, height)
        for code in (0x41, 0x80, 0x9F, 0xA0, 0xAF, 0xB0, 0xC5, 0xDB, 0xE0, 0xEF, 0xF0, 0xF1, 0xFC):
            ch = bytes([code]).decode("cp866")
            self.assertEqual(glyphs[code * h:(code + 1) * h], by_char[ch],
                             f"code {code:02X} ({ch}) does not hold the font's glyph of U+{ord(ch):04X}")

    def test_program_acts_on_a_setting_changed_by_the_tool(self):
        # Startup "Environment" (as shipped): no option means the environment, which an
        # adapter without EGA stops with its box. "CommandLine": no option means install,
        # which has no EGA check and ends with the installed box.
        no_ega = box_screen(8, "No EGA-compatible video card found. Vesk cannot work properly.", 8)
        r = run_dos(["VESK", "SCRDUMP S.BIN"], files={"VESK.EXE": self.program()}, machine="cga")
        self.assertScreen(r.screen("S.BIN"), no_ega)
        self.vesktool("set", self.exe, "Startup", "CommandLine")
        r = run_dos(["VESK", "SCRDUMP S.BIN"], files={"VESK.EXE": self.program()}, machine="cga")
        self.assertIsNotNone(r.screen("S.BIN").find("Now stays resident at segment "))

    def test_environment_shows_the_options_and_saves_the_same_file(self):
        self.vesktool("set", self.exe, "IntTrace", "OFF")  # the scripted keys need it
        self.vesktool("add", self.exe, self.put("Cyr14.psf", psf1_512(14)))
        self.vesktool("mark", self.exe, "Cyr14")
        self.vesktool("delete", self.exe, "Vesk:Ukrainian")
        self.vesktool("rename", self.exe, "Vesk:Alternate", "Псевдографика")
        self.vesktool("hotkey", self.exe, "Toggle AutoInsert", "rAlt-Insert")
        self.vesktool("set", self.exe, "NumLock State", "ON")
        self.vesktool("set", self.exe, "AutoInsert State", "OFF")
        self.vesktool("set", self.exe, "Repeat Rate", "10.9")
        written = self.program()

        # One change in the environment (NumLock State from ON to OFF) shows that the file
        # was really written anew.
        script = [key("alt+d"), SNAP, key("n"), key("ctrl+f2"), key("esc"), key("alt+x"), key("y")]
        shots, r = run_environment(script, self.exe, with_result=True)
        self.assertEqual(len(shots), 1)
        # Driver menu rows: the item texts with the stored values in their value fields,
        # between the frame's sides at columns 1 and 26.
        rows = {12: " NumLock State    " + " (ON" + ") ",
                13: " AutoInsert State " + "(OFF" + ") ",
                10: " \u2502\u2514Repeat Rate   " + "10.9" + "/s "}
        for row, item in rows.items():
            self.assertEqual(shots[0].chars[row][1:27], "\u2502" + item + "\u2502", shots[0].text())
        # Save Changes writes the program file from what the program loaded: the tool's
        # bytes but for that one setting.
        want = bytearray(written)
        tag, data_para, data_init_paras, settings_offset = struct.unpack_from("<4sHHH", written, 34)
        numlock = 32 + data_para * 16 + settings_offset + 2
        self.assertEqual(want[numlock], 1)
        want[numlock] = 2
        self.assertEqual(r.file("VESK.EXE"), bytes(want))

    def test_program_and_tool_agree_on_damaged_files(self):
        """One damaged copy of each class: VESK.EXE refuses it with its message and exit
        code 0, vesktool with its own, neither changes the file, none hangs (the DOSBox run
        has a time limit)."""
        for i in range(15):  # 3 shipped fonts + 15 = 18, the most there may be
            self.vesktool("add", self.exe, self.put(f"f{i}.fnt", bytes([i]) * 256 * 8))
        full = self.program()
        shipped = VeskExe(self.program())
        lib_at = shipped.library_offset
        recs = shipped.records()
        font8 = next(r for r in recs if r.name == b"Vesk:8x08       ")
        english = next(r for r in recs if r.name == b"Vesk:English    ")
        layout = bytes(full[english.offset:english.offset + 3 + english.length])

        def fixed(data):
            data = bytearray(data)
            struct.pack_into("<HH", data, 2, len(data) % 512, (len(data) + 511) // 512)
            return bytes(data)

        def patched(data, at, raw):
            data = bytearray(data)
            data[at:at + len(raw)] = raw
            return bytes(data)

        def library_with(records):
            """The shipped file's image with other records behind it, header fixed."""
            return fixed(full[:lib_at] + b"".join(records) + b"\0\0")

        def record(kind, payload):
            return struct.pack("<HB", len(payload), kind) + payload

        others = [full[r.offset:r.offset + 3 + r.length] for r in recs]

        def store_filler():
            """Help-text records that take the library 16 bytes past the store's 192 KB: no
            further, so that DOS still finds the memory to load the file."""
            short = 0x3000 * 16 + 16 - (sum(len(o) for o in others) + 2)
            out = []
            while short > 0:
                n = min(short - 3, 0xFFF0)
                out.append(record(0x10, b"h" * n))
                short -= 3 + n
            return out
        short_layout = record(0x81, full[english.offset + 3:english.offset + 3 + 121])
        long_font = record(0x82, full[font8.offset + 3:font8.offset + 3 + font8.length] + b"\0")
        box = lambda text: "The program file is damaged: " + text
        damaged = "Damaged program file."
        cases = [
            # (what, file, the program's message (None: the start-up code's), the tool's)
            ("kind byte 0x08", patched(full, english.offset + 2, b"\x08"),
             box("an object is of an unknown kind."), "unknown kind byte 0x8"),
            ("font height 33", patched(full, font8.offset + 3 + 16, b"\x21"),
             box("an object's size does not fit its kind."), "height 33, outside 1 to 32"),
            ("layout of 121 bytes", library_with([short_layout if o == layout else o for o in others]),
             box("an object's size does not fit its kind."), "not 122"),
            ("font of 2,067 bytes", library_with([long_font if o[3:19] == b"Vesk:8x08       " else o for o in others]),
             box("an object's size does not fit its kind."), "with 2067 bytes instead of 2066"),
            ("19 fonts", library_with(others + [record(0x02, b"one too many".ljust(16) + b"\x08\0" + bytes(2048))]),
             box("more than 18 objects of one kind."), "more than 18 fonts"),
            ("no terminator", fixed(full[:-2]), box("its object library is cut short."), "cut short"),
            ("a record past the end", patched(full, recs[-1].offset, struct.pack("<H", 0xFFF0)),
             box("an object runs past the end of the file."), "runs past the end of the file"),
            ("a record behind the terminator", fixed(full + layout + b"\0\0"),
             box("other data follow its object library."), "follow the object library's terminator"),
            ("padding and another byte", full + b"\x1a" * 40 + b"x",
             box("other data follow its object library."), "not padding"),
            ("header a page too long", patched(full, 4, struct.pack("<H", struct.unpack_from("<H", full, 4)[0] + 1)),
             box("its header does not give its size."), "the header gives a file of"),
            ("header ending inside the library", patched(full, 2, struct.pack("<HH", 0, (len(full) - 2000) // 512)),
             box("its header does not give its size."), "which ends inside object"),
            ("larger than the store", library_with(others + store_filler()),
             box("its object library is too big."), "larger than the"),
            ("flipped code byte", patched(full, 32 + 0x2000, bytes([full[32 + 0x2000] ^ 0x04])),
             damaged, "code or its image locator has changed"),
            ("locator changed", patched(full, 34 + 8, bytes([full[34 + 8] ^ 0x02])),
             damaged, "code or its image locator has changed"),
            ("cut to 100 bytes", full[:100], damaged, "ends before its object library"),
            ("cut to 21,936 bytes", full[:21936], damaged, "ends before its object library"),
            ("cut 16 bytes before its library", full[:lib_at - 16], damaged, "ends before its object library"),
            ("page count 20", patched(full, 4, struct.pack("<H", 20)), damaged, "which ends inside object 1 "),
        ]
        # One DOSBox run: the good file first, then every damaged copy, each followed by its
        # exit code (the shell creates the file in any case; it holds the number only when
        # the exit code was 1 or more) and a screen dump. A run that hangs ends the whole
        # run at its limit. Each copy is loaded where the one before was refused.
        files = {"GOOD.EXE": full}
        script = ["GOOD /x", "SCRDUMP GOOD.BIN"]
        for i, (_, data, _, _) in enumerate(cases):
            files[f"D{i:03d}.EXE"] = data
            script += ["cls", f"D{i:03d} /x", f"if errorlevel 1 echo {i} > EL{i:03d}.TXT", f"SCRDUMP S{i:03d}.BIN"]
        r = run_dos(script, files=files, timeout=60)
        self.assertScreen(r.screen("GOOD.BIN"), usage_screen())
        for i, (name, data, program_says, tool_says) in enumerate(cases):
            with self.subTest(name):
                screen = r.screen(f"S{i:03d}.BIN")
                if program_says == damaged:
                    self.assertEqual(screen.text().rstrip("\n"), damaged, "the start-up code's message, by DOS")
                else:
                    left = (78 - len(program_says)) // 2
                    self.assertScreen(screen, box_screen(left, program_says, 78 - len(program_says) - left))
                self.assertEqual(r.file(f"EL{i:03d}.TXT").strip(), b"", "exit code 0")
                self.assertEqual(r.file(f"D{i:03d}.EXE"), data, "the program must not write its file")
                path = self.put("DAMAGED.EXE", data)
                for cmd in (["list", path], ["set", path, "Help", "ON"]):
                    out = self.vesktool(*cmd, status=1)
                    self.assertIn(tool_says, out.stderr)
                    self.assertEqual(out.stderr.count("\n"), 1)
                    self.assertEqual(out.stdout, "")
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), data)

    def test_a_cut_copy_is_refused_where_a_good_one_ran_before(self):
        # The good run leaves its code and data in memory where the cut copy is loaded (the
        # same name length keeps the load address); the start-up code must not take that
        # memory for the missing part of the file.
        full = self.program()
        lib_at = VeskExe(full).library_offset
        for cut in (lib_at - 2, lib_at - 16, 21936):
            with self.subTest(cut=cut):
                r = run_dos(["GOOD /x", "cls", "CUT1 /x", "if errorlevel 1 echo x > EL.TXT", "SCRDUMP S.BIN"],
                            files={"GOOD.EXE": full, "CUT1.EXE": full[:cut]}, timeout=30)
                self.assertEqual(r.screen("S.BIN").text().rstrip("\n"), "Damaged program file.")
                self.assertEqual(r.file("EL.TXT").strip(), b"", "exit code 0")

if __name__ == "__main__":
    unittest.main()
