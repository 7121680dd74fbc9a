#!/usr/bin/env python3
"""Fails when a source file under src/ includes a header of a higher layer.

Layers, lowest first; a folder may include its own layer and every layer below it. A
folder that the table does not name is an error as well, so a new subsystem is placed in
the order before its first include is checked. docs/architecture.md explains the order.
"""
import argparse
import pathlib
import re
import sys

LAYERS = [
    ("platform",),
    ("library", "data"),
    ("resident", "install"),
    ("ui",),
    ("selectors", "fonttools", "kbdtools", "dostables", "macros", "help"),
    ("shell",),
    ("startup",),
]
RANK = {folder: n for n, folders in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]*"', re.M)
SUFFIXES = {".h", ".cpp"}


def check(src):
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in SUFFIXES or not path.is_file():
            continue
        rel = path.relative_to(src)
        own = rel.parts[0]
        if len(rel.parts) < 2 or own not in RANK:
            faults.append(f"{rel}: folder '{own}' is in no layer")
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for m in INCLUDE.finditer(text):
            target = m.group(1)
            line = text.count("\n", 0, m.start()) + 1
            if target not in RANK:
                faults.append(f"{rel}:{line}: includes from '{target}', which is in no layer")
            elif RANK[target] > RANK[own]:
                faults.append(f"{rel}:{line}: '{own}' (layer {RANK[own] + 1}) includes "
                              f"'{m.group(0).split(chr(34))[1]}' of '{target}' (layer {RANK[target] + 1})")
    return faults


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("src", type=pathlib.Path, help="the source tree (src/)")
    ap.add_argument("--stamp", type=pathlib.Path, help="written when the check passes")
    args = ap.parse_args()
    faults = check(args.src)
    if faults:
        print("Includes against the layer order:", file=sys.stderr)
        for f in faults:
            print("  " + f, file=sys.stderr)
        return 1
    if args.stamp:
        args.stamp.write_text("layers hold\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
