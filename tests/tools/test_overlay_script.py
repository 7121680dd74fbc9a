"""The overlay table's linker fragments: a tiny program linked with them puts each overlay's
files at the region with its image behind the previous one and keeps them out of the
resident code; a table naming a missing file, or a file twice, stops the build."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

TOOL = pathlib.Path(__file__).resolve().parents[2] / "tools" / "overlay_script.py"
SCRIPT = """OVERLAY_REGION_SIZE = 0x40;
SECTIONS {
  .text 0 : { INCLUDE overlay_exclude.ld }
  __overlay_region = ALIGN(16);
  __overlay_region_end = __overlay_region + OVERLAY_REGION_SIZE;
  INCLUDE overlay_sections.ld
}
INCLUDE overlay_checks.ld
"""
TABLE = """// a table
VESK_OVERLAY(FIRST, one, "the first", "a/one.cpp "
             "a/two.cpp")
VESK_OVERLAY(SECOND, two, "the second", "b/three.cpp")
"""
# Bytes of code per source file; the sizes tell the sections apart.
CODE = {"res": 5, "a/one": 3, "a/two": 4, "b/three": 7}


def generate(tmp, table, files):
    for f in files:
        (tmp / "src" / f).parent.mkdir(parents=True, exist_ok=True)
        (tmp / "src" / f).write_text("// x\n")
    (tmp / "table.h").write_text(table)
    return subprocess.run([sys.executable, str(TOOL), str(tmp / "table.h"), "--src", str(tmp / "src"),
                           "--out", str(tmp / "ld")], capture_output=True, text=True)


def link(tmp, code):
    objs = []
    for name, size in code.items():
        obj = tmp / "obj" / f"{name}.cpp.o"
        obj.parent.mkdir(parents=True, exist_ok=True)
        asm = tmp / f"{name.replace('/', '_')}.asm"
        asm.write_text("BITS 16\nsection .text align=1\n" + "nop\n" * size)
        subprocess.run(["nasm", "-f", "elf32", "-o", str(obj), str(asm)], check=True)
        objs.append(str(obj))
    (tmp / "link.ld").write_text(SCRIPT)
    r = subprocess.run(["ld", "-m", "elf_i386", "-L", str(tmp / "ld"), "-T", str(tmp / "link.ld"),
                        "-o", str(tmp / "out.elf"), *objs], capture_output=True, text=True)
    if r.returncode:
        return r, {}
    out = subprocess.run(["readelf", "-W", "-S", "-s", str(tmp / "out.elf")], check=True, capture_output=True,
                         text=True).stdout
    facts = {}
    for line in out.splitlines():
        f = line.replace("[ ", "[").split()
        if len(f) > 6 and f[0].startswith("[") and f[1].startswith("."):
            facts[f[1]] = (int(f[3], 16), int(f[5], 16))  # address, size
        elif len(f) == 8 and f[7].startswith("__ov_"):
            facts[f[7]] = int(f[1], 16)
    return r, facts


class OverlayScript(unittest.TestCase):
    def test_fragments_link_each_overlay_at_the_region(self):
        with tempfile.TemporaryDirectory() as d:
            tmp = pathlib.Path(d)
            r = generate(tmp, TABLE, ["a/one.cpp", "a/two.cpp", "b/three.cpp"])
            self.assertEqual(r.returncode, 0, r.stderr)
            r, facts = link(tmp, CODE)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(facts[".text"], (0, 5))      # the resident file only
            self.assertEqual(facts[".ov_one"], (16, 7))   # one and two, at the region
            self.assertEqual(facts[".ov_two"], (16, 7))
            region_end = 16 + 0x40
            self.assertEqual(facts["__ov_one_lma"], region_end)
            self.assertEqual(facts["__ov_one_size"], 7)
            self.assertEqual(facts["__ov_two_lma"], region_end + 7)
            self.assertEqual(facts["__ov_two_size"], 7)

    def test_an_overlay_over_the_region_stops_the_link(self):
        with tempfile.TemporaryDirectory() as d:
            tmp = pathlib.Path(d)
            generate(tmp, TABLE, ["a/one.cpp", "a/two.cpp", "b/three.cpp"])
            r, _ = link(tmp, {**CODE, "b/three": 0x41})
            self.assertNotEqual(r.returncode, 0)
            self.assertIn("overlay 2 (the second) larger than its region", r.stderr)

    def test_stale_tables_are_refused(self):
        cases = [
            # (table, files that exist, text the report must contain)
            (TABLE, ["a/one.cpp", "b/three.cpp"], "overlay FIRST: src/a/two.cpp does not exist"),
            (TABLE.replace("b/three.cpp", "a/one.cpp"), ["a/one.cpp", "a/two.cpp"],
             "src/a/one.cpp is in overlay FIRST and in overlay SECOND"),
            (TABLE.replace("SECOND, two", "FIRST, two"), ["a/one.cpp", "a/two.cpp", "b/three.cpp"],
             "overlay id FIRST is declared twice"),
            ("// nothing\n", [], "the table declares no overlay"),
        ]
        for table, files, text in cases:
            with self.subTest(text=text), tempfile.TemporaryDirectory() as d:
                tmp = pathlib.Path(d)
                r = generate(tmp, table, files)
                self.assertNotEqual(r.returncode, 0)
                self.assertIn(text, r.stderr)
                self.assertFalse((tmp / "ld").exists())


if __name__ == "__main__":
    unittest.main()
