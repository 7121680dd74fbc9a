"""The release floppy VESK.IMG and code-page file VESK.CPI on the DOS machines: the image
mounted as drive A: runs A:\\VESK /x (the usage box) and A:\\VESK /i (installed, as the
installation check confirms); the environment's Load buttons read a .FNT and a .KBD file
from A: into the library; DOSBox's own KEYB RU 866 takes VESK.CPI copied from A: to C:, and a code-page
file that vesktool export-cpi wrote of a changed font, and puts their 8x16 glyphs into the
character generator (plane 2, read back by VGADUMP)."""
import os
import shutil
import struct
import subprocess
import tempfile
import unittest
import zipfile

from dosbox import ScreenAssertions, require_vesk, run_dos
from envscript import key, run_environment
from machines import DOSBOX, DOSBOX_X, on_machines
from test_console_screens import box_screen, usage_screen
from test_file_dialogs import FONT_KIND, LAYOUT_KIND, objects, typed
from vesk_exe import VeskExe

MOUNT = "imgmount a VESK.IMG -t floppy > NUL"
FONT_MAP = 0x400  # VGADUMP: the character map of attribute bit 3 clear, 32 bytes a code
KEYB_LOADED = "Keyboard layout RU loaded for codepage 866"


def dist_file(vesk, name):
    path = os.path.join(os.path.dirname(vesk), "dist", name)
    if not os.path.isfile(path):
        raise unittest.SkipTest(f"{path} not built (target dist)")
    with open(path, "rb") as f:
        return f.read()


def tool_path(vesk):
    path = os.path.join(os.path.dirname(vesk), "tools", "vesktool", "vesktool")
    if not os.path.isfile(path):
        raise unittest.SkipTest(f"vesktool not built ({path})")
    return path


def plane2_glyphs(vga, height):
    """The 256 glyphs of `height` rows in the first character map."""
    return b"".join(vga[FONT_MAP + 32 * c:FONT_MAP + 32 * c + height] for c in range(256))


def mirrored(glyphs):
    """Every row of every glyph mirrored left to right: a font no DOS machine carries."""
    return bytes(int(f"{b:08b}"[::-1], 2) for b in glyphs)


@on_machines(DOSBOX, DOSBOX_X)
class ReleaseFloppy(ScreenAssertions, unittest.TestCase):
    def setUp(self):
        self.vesk = require_vesk()
        self.image = dist_file(self.vesk, "VESK.IMG")
        self.package = zipfile.ZipFile(os.path.join(os.path.dirname(self.vesk), "dist", "VESK.ZIP"))

    def test_vesk_runs_from_drive_a_and_installs(self):
        r = run_dos([MOUNT, "A:\\VESK /x", "SCRDUMP X.BIN", "cls", "A:\\VESK /i", "SCRDUMP I.BIN", "RESCHK"],
                    files={"VESK.IMG": self.image}, timeout=60)
        self.assertScreen(r.screen("X.BIN"), usage_screen())
        check_ax, segment = struct.unpack_from("<HH", r.file("RESCHK.BIN"), 0)
        self.assertEqual(check_ax, 0x5665, "the installation check leaves AX")
        self.assertNotEqual(segment, 0, "a driver answers the installation check")
        text = f"Now stays resident at segment {segment:04X} in 1st Mb."
        before = (78 - len(text)) // 2  # centred in the box's 78 inner columns
        self.assertScreen(r.screen("I.BIN"), box_screen(before, text, 78 - len(text) - before))

    def test_load_reads_a_font_and_a_layout_from_drive_a(self):
        font = self.package.read("DOC/VESK/VESK8X14.FNT")
        layout = self.package.read("DOC/VESK/UKRAINIA.KBD")
        f3, shift_tab, alt_l = key("f3"), key("shift+tab"), key("alt+l")
        script = [key("alt+f"), f3, shift_tab, typed("a:\\vesk8x14.fnt"), alt_l, key("esc"),
                  key("alt+k"), f3, shift_tab, typed("a:\\ukrainia.kbd"), alt_l,
                  key("ctrl+f2"), key("esc"), key("alt+x"), key("y")]
        _, r = run_environment(script, self.vesk, files={"VESK.IMG": self.image}, with_result=True,
                               commands=[MOUNT, "VESK"])
        saved = VeskExe(r.file("VESK.EXE"))
        # Named after the file as typed, not marked; a font's record holds its height first.
        self.assertEqual(objects(saved, FONT_KIND)[-1], (FONT_KIND, b"vesk8x14".ljust(16), b"\x0e\x00" + font))
        self.assertEqual(objects(saved, LAYOUT_KIND)[-1], (LAYOUT_KIND, b"ukrainia_1".ljust(16), layout))
        self.assertEqual(len(objects(saved, FONT_KIND)), 4)
        self.assertEqual(len(objects(saved, LAYOUT_KIND)), 5)


@on_machines(DOSBOX, DOSBOX_X)
class CodePageFileInKeyb(unittest.TestCase):
    def setUp(self):
        self.vesk = require_vesk()
        self.dir = tempfile.mkdtemp(prefix="vesk-cpi-dos-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def keyb(self, cpi_path, files, before=()):
        """KEYB RU 866 with the file, then SCRDUMP and VGADUMP; (the screen's lines, video
        state). After KEYB DOSBox-X can no longer read its own autoexec (on drive Z:), so the
        lines run from a batch file on C:, which ends the run itself. KEYB's message is read
        from the screen: with its output redirected to a file DOSBox-X's KEYB killed the
        emulator now and then (a WebAssembly "null function or function signature mismatch":
        5 of 40 runs ten at a time, 16 of 30 at fixed 20000 cycles; none of 110 without)."""
        last = "echo end> ZZDOSXND.TXT" if self.machine == DOSBOX_X else "exit"
        go = "\r\n".join(["@echo off", *before, f"KEYB RU 866 {cpi_path}", "SCRDUMP K.BIN",
                           "VGADUMP V.BIN", last, ""])
        r = run_dos([MOUNT, "GO.BAT"], files=dict(files, **{"GO.BAT": go.encode()}), timeout=60)
        return r.screen("K.BIN").text().split("\n"), r.file("V.BIN")

    def test_keyb_loads_vesk_cpi_copied_from_the_floppy(self):
        image = dist_file(self.vesk, "VESK.IMG")
        font16 = zipfile.ZipFile(os.path.join(os.path.dirname(self.vesk), "dist", "VESK.ZIP")).read(
            "DOC/VESK/VESK8X16.FNT")
        # DOSBox's KEYB reads the file from a drive mounted from a host directory only: from the
        # image it takes its own fonts without a word, so the file is copied to C: first.
        message, vga = self.keyb("VESK.CPI", {"VESK.IMG": image}, before=["copy A:\\VESK.CPI C:\\ > NUL"])
        self.assertIn(KEYB_LOADED, message)
        self.assertEqual(plane2_glyphs(vga, 16), font16)

    def test_keyb_loads_the_exported_glyphs_of_a_changed_font(self):
        tool = tool_path(self.vesk)
        exe = os.path.join(self.dir, "VESK.EXE")
        shutil.copy(self.vesk, exe)
        shipped = os.path.join(self.dir, "v16.fnt")
        subprocess.run([tool, "extract", exe, "Vesk:8x16", shipped], check=True, capture_output=True)
        with open(shipped, "rb") as f:
            changed = mirrored(f.read())
        mine = os.path.join(self.dir, "mirror.fnt")
        with open(mine, "wb") as f:
            f.write(changed)
        subprocess.run([tool, "add", "--name", "Mirror16", exe, mine], check=True, capture_output=True)
        cpi = os.path.join(self.dir, "MIRROR.CPI")
        subprocess.run([tool, "export-cpi", exe, cpi, "--font", "Mirror16", "--font", "Vesk:8x14"],
                       check=True, capture_output=True)
        with open(cpi, "rb") as f:
            data = f.read()
        message, vga = self.keyb("MIRROR.CPI", {"MIRROR.CPI": data, "VESK.IMG": dist_file(self.vesk, "VESK.IMG")})
        self.assertIn(KEYB_LOADED, message)
        got = plane2_glyphs(vga, 16)
        self.assertEqual(got, changed)


if __name__ == "__main__":
    unittest.main()
