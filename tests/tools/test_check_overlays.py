"""The overlay check on tiny links: references into an overlay from a gate, from the overlay
itself and from the overlay's own data pass; from other code or data they fail and are named."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "tools" / "check_overlays.py"
SCRIPT = """SECTIONS {
  .text 0 : { EXCLUDE_FILE(*ov.o) *(.text .text.*) }
  .ov_a 0x100 : AT(0x200) { *ov.o(.text .text.*) }
  .data 0 : { *(.data) }
}
"""
OVERLAY = """BITS 16
section .text
global ovfunc
ovfunc: ret
helper: call ovfunc
        ret
section .data
table: dd ovfunc
"""


def run_check(resident):
    with tempfile.TemporaryDirectory() as tmp:
        d = pathlib.Path(tmp)
        (d / "res.asm").write_text("BITS 16\nextern ovfunc\n" + resident)
        (d / "ov.asm").write_text(OVERLAY)
        (d / "link.ld").write_text(SCRIPT)
        for name in ("res", "ov"):
            subprocess.run(["nasm", "-f", "elf32", "-o", str(d / f"{name}.o"), str(d / f"{name}.asm")], check=True)
        subprocess.run(["ld", "-m", "elf_i386", "--no-check-sections", "--emit-relocs", "-T", str(d / "link.ld"),
                        "-Map", str(d / "out.map"), "-o", str(d / "out.elf"), str(d / "res.o"), str(d / "ov.o")],
                       check=True, capture_output=True)
        return subprocess.run([sys.executable, str(CHECKER), "--elf", str(d / "out.elf"), "--map", str(d / "out.map")],
                              capture_output=True, text=True)


class OverlayCheck(unittest.TestCase):
    def test_cases(self):
        gate = "section .text.overlay_gate\ngate: call ovfunc\n      ret\n"
        cases = [
            # (resident code and data, passes, text the report must contain)
            ("section .text\nstart: call gate\n" + gate, True, ""),
            ("section .text\nstart: call ovfunc\n", False, ".text at 0x0001 ("),
            ("section .text\nstart: ret\nsection .data\nhandler: dd ovfunc\n", False, "refers to ovfunc in .ov_a without a gate"),
        ]
        for resident, passes, text in cases:
            with self.subTest(resident=resident):
                r = run_check(resident)
                self.assertEqual(r.returncode == 0, passes, r.stderr)
                self.assertIn(text, r.stderr)


if __name__ == "__main__":
    unittest.main()
