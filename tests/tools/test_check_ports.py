"""The port check on small source trees: chip accesses through the platform, port calls
inside src/platform and the resident module, and port words in comments pass; a port call or
an in/out instruction anywhere else fails and is named with its line."""
import unittest

from tree_check import run_on_tree

CLEAN = {
    "platform/vga.cpp": "void f() { platform::outb(0x3C4, 2); platform::inb(0x3C5); }\n",
    "platform/dos/platform_dos.cpp": 'void g() { asm volatile("outb %0, %1" : : "a"(v), "Nd"(p)); }\n',
    "resident/module/res.h": 'inline void out8() { asm volatile("outb %0, %1" : : "a"(v), "Nd"(p)); }\n',
    "shell/shell.cpp": "// reads the byte with inb(0x60)\nvoid s() { vga::write_indexed(vga::SEQUENCER, 3, 4); begin(); }\n",
    "ui/text.cpp": 'const char* t = "inb(x)"; void u() { asm volatile("int $0x10"); }\n',
}


class PortCheck(unittest.TestCase):
    def test_cases(self):
        cases = [
            # (files added to the clean tree, passes, text the report must contain)
            ({}, True, ""),
            ({"shell/video.cpp": "void v() {\n    platform::outb(0x3C0, 0x20);\n}\n"}, False,
             "shell/video.cpp:2: port call 'platform::outb'"),
            ({"help/h.h": "using namespace platform;\ninline uint8_t s() { return inb(0x3DA); }\n"}, False,
             "help/h.h:2: port call 'inb'"),
            ({"kbdtools/k.cpp": "void k() { platform::outw(0x3C4, 0x0402); }\n"}, False, "k.cpp:1: port call 'platform::outw'"),
            ({"ui/w.cpp": 'void w() {\n  asm volatile("1: inb $0x64, %%al\\n\\ttestb $1, %%al" ::: "eax");\n}\n'}, False,
             "ui/w.cpp:2: in/out instruction"),
            ({"resident/block.h": 'void r() { asm("rep outsb"); }\n'}, False, "resident/block.h:1: in/out instruction"),
        ]
        for files, passes, text in cases:
            with self.subTest(files=files):
                r = run_on_tree("check_ports.py", {**CLEAN, **files})
                self.assertEqual(r.returncode == 0, passes, r.stderr)
                self.assertIn(text, r.stderr)


if __name__ == "__main__":
    unittest.main()
