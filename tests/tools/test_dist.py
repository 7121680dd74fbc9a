"""The release files in dist/ of the build folder: VESK.ZIP in the FreeDOS package layout
and the floppy image VESK.IMG. Their entries, the LSM fields and the version the program
shows, the program byte for byte, the manual as DOS text, the shipped fonts and layouts as
the files vesktool extracts, VESK.CPI read back by vesktool's own import; the image passes
fsck.fat; a second build of both gives the same bytes; a manual line past 80 columns stops
the build.

Environment (set by ctest): VESK_DIST_DIR, VESK_EXE, VESKTOOL, VESK_SOURCE_DIR."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

DIST = os.environ.get("VESK_DIST_DIR", "build/dist")
EXE = os.environ.get("VESK_EXE", "build/VESK.EXE")
TOOL = os.environ.get("VESKTOOL", "build/tools/vesktool/vesktool")
SOURCE = os.environ.get("VESK_SOURCE_DIR", ".")
MKDIST = os.path.join(SOURCE, "tools", "dist", "mkdist.py")

# The shipped objects and the 8.3 files they become.
OBJECT_FILES = {
    "Vesk:8x08": "VESK8X08.FNT", "Vesk:8x14": "VESK8X14.FNT", "Vesk:8x16": "VESK8X16.FNT",
    "Vesk:English": "ENGLISH.KBD", "Vesk:Russian": "RUSSIAN.KBD", "Vesk:Alternate": "ALTERNAT.KBD",
    "Vesk:Ukrainian": "UKRAINIA.KBD",
}
DOC_FILES = ["VESK.TXT", "VESKRU.TXT", "VESK.CPI"] + sorted(OBJECT_FILES.values())
LSM_FIELDS = ["Begin3", "Title", "Version", "Entered-date", "Description", "Keywords", "Author",
              "Maintained-by", "Platforms", "Copying-policy", "End"]
NAME_83 = re.compile(r"^[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?$")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def version_header():
    text = open(os.path.join(SOURCE, "src", "data", "version.h")).read()
    version = re.search(r'#define VESK_VERSION "([^"]+)"', text).group(1)
    date = tuple(int(x) for x in re.search(r'#define VESK_RELEASE_DATE "(\d+)-(\d+)-(\d+)"', text).groups())
    return version, date


def run(*args, **kw):
    return subprocess.run(list(args), check=True, capture_output=True, **kw)


def build_dist(out):
    run(sys.executable, MKDIST, "--exe", EXE, "--vesktool", TOOL,
        "--version-header", os.path.join(SOURCE, "src", "data", "version.h"),
        "--manual-en", os.path.join(SOURCE, "docs", "user-guide.md"),
        "--manual-ru", os.path.join(SOURCE, "docs", "manual", "vesk_ru.txt"), "--out", out)


class Dist(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for path in (EXE, TOOL, os.path.join(DIST, "VESK.ZIP"), os.path.join(DIST, "VESK.IMG")):
            if not os.path.isfile(path):
                raise unittest.SkipTest(f"{path} not built")
        cls.exe = read(EXE)
        cls.zip = zipfile.ZipFile(os.path.join(DIST, "VESK.ZIP"))
        cls.image = os.path.join(DIST, "VESK.IMG")
        cls.work = tempfile.mkdtemp(prefix="vesk-dist-test-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def doc(self, name):
        return self.zip.read("DOC/VESK/" + name)

    def from_image(self, name):
        out = os.path.join(self.work, "from-image-" + name)
        run("mcopy", "-n", "-i", self.image, "::/" + name, out)
        return read(out)

    def test_the_package_holds_the_freedos_folders_and_nothing_else(self):
        version, date = version_header()
        infos = self.zip.infolist()
        names = [i.filename for i in infos]
        self.assertEqual(names, sorted(["APPINFO/VESK.LSM", "BIN/VESK.EXE"] + ["DOC/VESK/" + n for n in DOC_FILES]))
        for i in infos:
            with self.subTest(i.filename):
                self.assertTrue(all(NAME_83.match(part) for part in i.filename.split("/")), "8.3 names only")
                self.assertEqual(i.compress_type, zipfile.ZIP_DEFLATED)
                self.assertEqual(i.date_time[:3], date)
        self.assertIsNone(self.zip.testzip())

    def test_lsm_has_every_field_in_order_and_the_programs_version(self):
        version, date = version_header()
        lsm = self.zip.read("APPINFO/VESK.LSM")
        self.assertTrue(lsm.endswith(b"\r\n"))
        self.assertNotIn(b"\n", lsm.replace(b"\r\n", b""), "DOS line ends only")
        lines = lsm.decode("ascii").split("\r\n")[:-1]
        self.assertEqual([re.split(r":\s*", l, maxsplit=1)[0] for l in lines], LSM_FIELDS)
        fields = dict(re.split(r":\s+", l, maxsplit=1) for l in lines[1:-1])
        self.assertEqual(fields["Title"], "Vesk")
        self.assertEqual(fields["Version"], version)
        self.assertEqual(fields["Entered-date"], "%04d-%02d-%02d" % date)
        self.assertEqual(fields["Platforms"], "DOS")
        for k in ("Description", "Keywords", "Author", "Maintained-by", "Copying-policy"):
            self.assertTrue(fields[k].strip(), k)
        # The version is the one the program's banner shows.
        self.assertIn(f"Vesk {version}: The Orlomir ".encode(), self.exe)

    def test_the_program_in_the_package_and_on_the_floppy_is_the_built_one(self):
        self.assertEqual(self.zip.read("BIN/VESK.EXE"), self.exe)
        self.assertEqual(self.from_image("VESK.EXE"), self.exe)

    def test_the_floppy_is_a_sound_fat12_disk_with_the_package_files_at_its_root(self):
        self.assertEqual(os.path.getsize(self.image), 1474560)
        r = subprocess.run(["fsck.fat", "-n", self.image], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        listing = run("mdir", "-b", "-i", self.image, "::/", text=True).stdout.split()
        self.assertEqual(sorted(n.split("/")[-1] for n in listing), sorted(DOC_FILES + ["VESK.EXE"]))
        for name in DOC_FILES:
            with self.subTest(name):
                self.assertEqual(self.from_image(name), self.doc(name))

    def test_the_manual_is_dos_text_of_80_columns_english_and_russian_in_cp866(self):
        for name, encoding, first in (("VESK.TXT", "ascii", "Vesk needs a 386 or later processor"),
                                      ("VESKRU.TXT", "cp866", "Для Vesk нужен процессор 386")):
            with self.subTest(name):
                data = self.doc(name)
                self.assertTrue(data.endswith(b"\r\n"))
                self.assertNotIn(b"\n", data.replace(b"\r\n", b""), "DOS line ends only")
                lines = data.decode(encoding).split("\r\n")[:-1]
                self.assertLessEqual(max(len(l) for l in lines), 80)
                # The processor the program needs is said at the top.
                self.assertTrue(any(l.startswith(first) for l in lines[:5]), lines[:5])
        self.assertIn("Кириллиц".lower().encode("cp866"), self.doc("VESKRU.TXT").lower())

    def test_the_english_manual_is_the_user_guide_and_the_russian_one_has_its_sections(self):
        guide = open(os.path.join(SOURCE, "docs", "user-guide.md"), encoding="utf-8").read()
        sections = re.findall(r"^## (\d+)\. (.*)$", guide, re.M)
        self.assertGreater(len(sections), 5)
        english = self.doc("VESK.TXT").decode("ascii").split("\r\n")
        russian = self.doc("VESKRU.TXT").decode("cp866").split("\r\n")
        version = version_header()[0]
        self.assertEqual(english[0], f"VESK {version} - Cyrillic screen and keyboard driver for MS-DOS")
        self.assertEqual(english[1], "=" * len(english[0]))

        def headings(lines):  # a line underlined with '-' behind a blank line
            return [lines[i] for i in range(1, len(lines) - 1)
                    if lines[i + 1] and set(lines[i + 1]) == {"-"} and len(lines[i + 1]) == len(lines[i])
                    and not lines[i - 1]]
        self.assertEqual(headings(english), [f"{n}. {title.replace('`', '')}" for n, title in sections])
        self.assertEqual([h.split(".")[0] for h in headings(russian)], [n for n, _ in sections])
        # What the guide holds for the browser only stays out: pictures, comments, backticks.
        for line in english:
            for mark in ("![", "<!--", "`", "](pictures/"):
                self.assertNotIn(mark, line)

    def test_fonts_and_layouts_are_the_files_vesktool_extracts(self):
        for obj, name in OBJECT_FILES.items():
            with self.subTest(obj):
                out = os.path.join(self.work, "extract-" + name)
                run(TOOL, "extract", "--force", EXE, obj, out)
                self.assertEqual(self.doc(name), read(out))

    def test_the_code_page_file_reads_back_as_the_shipped_fonts(self):
        cpi = os.path.join(self.work, "VESK.CPI")
        with open(cpi, "wb") as f:
            f.write(self.doc("VESK.CPI"))
        listing = run(TOOL, "add", "--list", EXE, cpi, text=True).stdout
        self.assertIn("code page 866   EGA      screen   8x16, 8x14, 8x8", listing)
        exe = os.path.join(self.work, "VESK.EXE")
        shutil.copy(EXE, exe)
        run(TOOL, "add", exe, cpi)
        for height, shipped in ((16, "VESK8X16.FNT"), (14, "VESK8X14.FNT"), (8, "VESK8X08.FNT")):
            with self.subTest(height):
                out = os.path.join(self.work, f"back{height}.fnt")
                run(TOOL, "extract", "--force", exe, f"VESK_866_8x{height}", out)
                self.assertEqual(read(out), self.doc(shipped))

    def test_a_second_build_gives_the_same_bytes(self):
        for n in (1, 2):
            if n == 2:
                time.sleep(2.1)  # another FAT time (2 s steps) than the first build
            out = os.path.join(self.work, f"build{n}")
            build_dist(out)
            for name in ("VESK.ZIP", "VESK.IMG"):
                with self.subTest(build=n, file=name):
                    self.assertEqual(read(os.path.join(out, name)), read(os.path.join(DIST, name)))

    def test_a_manual_line_past_80_columns_stops_the_build(self):
        manual = os.path.join(self.work, "long.txt")
        with open(manual, "w", encoding="utf-8") as f:
            f.write("fits\n" + "x" * 81 + "\n")
        out = os.path.join(self.work, "long")
        r = subprocess.run([sys.executable, MKDIST, "--exe", EXE, "--vesktool", TOOL,
                            "--version-header", os.path.join(SOURCE, "src", "data", "version.h"),
                            "--manual-en", manual, "--manual-ru", manual, "--out", out],
                           capture_output=True, text=True)
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("long.txt:2: 81 columns, more than 80", r.stderr)
        self.assertFalse(os.path.exists(os.path.join(out, "VESK.ZIP")))


if __name__ == "__main__":
    unittest.main()
