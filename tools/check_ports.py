#!/usr/bin/env python3
"""Fails when a source file under src/ does port I/O outside the platform.

The machine's chips have one home, src/platform/ (vga.h, timer.h, keyboard_controller.h,
...): everything else reaches them through the named accesses there. The resident module
(src/resident/module/) carries its own code and is exempt. A port call is platform::inb,
outb and their word and double-word kin, called qualified or not, or an in/out instruction
in inline asm; comments and strings outside asm do not count.
"""
import re
import sys

from source_check import run, source_files

EXEMPT = (("platform",), ("resident", "module"))
CALL = re.compile(r"\b(?:platform\s*::\s*)?(?:in|out)[bwl]\s*\(")
ASM = re.compile(r"\basm\b(?:\s+(?:volatile|__volatile__|goto))*\s*\(")
ASM_PORT = re.compile(r"(?:^|[\s;:])(?:in|out)(?:s[bwl]?\b|[bwl]?\s+[%$(])", re.M)
COMMENT_OR_STRING = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def blank(m):
    """Comments and literals become blanks of the same length (line numbers stay)."""
    return re.sub(r"[^\n]", " ", m.group(0))


def asm_strings(text, start):
    """The string literals of the asm statement whose parenthesis opens at `start`."""
    depth, i, out = 0, start, []
    while i < len(text):
        c = text[i]
        if c == '"':
            m = re.compile(r'"(?:\\.|[^"\\\n])*"').match(text, i)
            out.append(m.group(0)[1:-1].replace("\\n", "\n").replace("\\t", "\t"))
            i = m.end()
            continue
        if c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
            if depth == 0:
                break
        i += 1
    return out


def check(src):
    faults = []
    for path, rel in source_files(src):
        if any(rel.parts[: len(e)] == e for e in EXEMPT):
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        code = COMMENT_OR_STRING.sub(blank, text)
        for m in CALL.finditer(code):
            line = code.count("\n", 0, m.start()) + 1
            faults.append(f"{rel}:{line}: port call '{m.group(0).rstrip('( ')}' outside src/platform")
        for m in ASM.finditer(code):
            if any(ASM_PORT.search(s) for s in asm_strings(text, m.end() - 1)):
                line = code.count("\n", 0, m.start()) + 1
                faults.append(f"{rel}:{line}: in/out instruction outside src/platform")
    return faults


if __name__ == "__main__":
    sys.exit(run(check, __doc__, "Port I/O outside the platform (use the chip accesses of src/platform/):",
                 "ports stay in the platform"))
