#!/usr/bin/env python3
"""Writes the linker script's overlay fragments from the overlay table (src/platform/overlay_table.h).

vesk.ld includes three of them (found through ld's -L path):
  overlay_exclude.ld   the resident .text's catch-all, without the overlays' object files;
  overlay_sections.ld  one output section per overlay at the region, its load image behind
                       the previous one, and the __ov_NAME_lma / __ov_NAME_size symbols;
  overlay_checks.ld    NOCROSSREFS over the overlays and an assert per overlay on the region.
A file listed in no source tree, listed twice, or a table without overlays is an error, so
the table cannot go stale without the build saying so.
"""
import argparse
import pathlib
import re
import sys

ENTRY = re.compile(r'^VESK_OVERLAY\(\s*(\w+)\s*,\s*(\w+)\s*,\s*((?:"[^"]*"\s*)+),\s*((?:"[^"]*"\s*)+)\)', re.M)
STRINGS = re.compile(r'"([^"]*)"')


def read_table(table):
    text = table.read_text(encoding="utf-8")
    return [(m.group(1), m.group(2), "".join(STRINGS.findall(m.group(3))), "".join(STRINGS.findall(m.group(4))).split())
            for m in ENTRY.finditer(text)]


def faults_of(overlays, src):
    faults, owner = [], {}
    if not overlays:
        faults.append("the table declares no overlay")
    for ident, section, _, files in overlays:
        if not files:
            faults.append(f"overlay {ident} has no files")
        for f in files:
            if not (src / f).is_file():
                faults.append(f"overlay {ident}: src/{f} does not exist")
            if f in owner:
                faults.append(f"src/{f} is in overlay {owner[f]} and in overlay {ident}")
            owner.setdefault(f, ident)
    for kind, names in (("id", [o[0] for o in overlays]), ("section", [o[1] for o in overlays])):
        for n in sorted({n for n in names if names.count(n) > 1}):
            faults.append(f"overlay {kind} {n} is declared twice")
    return faults


def pattern(f):
    return f"*/{f}.o"


def fragments(overlays):
    files = [f for *_, fs in overlays for f in fs]
    exclude = "/* Generated from src/platform/overlay_table.h by tools/overlay_script.py. */\n"
    exclude += "EXCLUDE_FILE(" + "\n             ".join(pattern(f) for f in files) + ")\n    *(.text .text.*)\n"

    sections = "/* Generated from src/platform/overlay_table.h by tools/overlay_script.py. */\n"
    previous = None
    for n, (_, section, what, fs) in enumerate(overlays, 1):
        at = "__overlay_region_end" if previous is None else f"LOADADDR(.ov_{previous}) + SIZEOF(.ov_{previous})"
        sections += f"/* {n}: {what}. */\n.ov_{section} __overlay_region : AT({at}) {{\n"
        sections += "".join(f"    {pattern(f)}(.text .text.*)\n" for f in fs)
        sections += "}\n"
        previous = section
    sections += f"__overlay_images_end = LOADADDR(.ov_{previous}) + SIZEOF(.ov_{previous});\n"
    for _, section, _, _ in overlays:
        sections += f"__ov_{section}_lma = LOADADDR(.ov_{section});\n__ov_{section}_size = SIZEOF(.ov_{section});\n"

    checks = "/* Generated from src/platform/overlay_table.h by tools/overlay_script.py. */\n"
    checks += "/* An overlay may use the resident code, never another overlay's. */\n"
    checks += "NOCROSSREFS(" + " ".join(f".ov_{o[1]}" for o in overlays) + ")\n"
    for n, (_, section, what, _) in enumerate(overlays, 1):
        checks += f'ASSERT(SIZEOF(.ov_{section}) <= OVERLAY_REGION_SIZE, "overlay {n} ({what}) larger than its region")\n'
    return {"overlay_exclude.ld": exclude, "overlay_sections.ld": sections, "overlay_checks.ld": checks}


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("table", type=pathlib.Path, help="src/platform/overlay_table.h")
    ap.add_argument("--src", type=pathlib.Path, required=True, help="the source tree the table's files are in")
    ap.add_argument("--out", type=pathlib.Path, required=True, help="directory for the fragments")
    args = ap.parse_args()
    overlays = read_table(args.table)
    faults = faults_of(overlays, args.src)
    if faults:
        for f in faults:
            print(f"{args.table}: {f}", file=sys.stderr)
        return 1
    args.out.mkdir(parents=True, exist_ok=True)
    for name, text in fragments(overlays).items():
        path = args.out / name
        if not path.exists() or path.read_text() != text:
            path.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
