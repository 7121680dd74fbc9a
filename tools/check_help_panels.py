#!/usr/bin/env python3
"""Fails when a help record names a panel that no panel definition in src/ carries, or when
the help sets do not hold the same records in the same order.

A record may only name a panel that exists: its number (src/data/panel_ids.h) must be used
as `data::NAME` somewhere in src/ besides the table itself.
"""
import argparse
import pathlib
import re
import sys

HEADER = re.compile(r"^==\s+(\S+)\s+(\S+)(.*)$", re.M)


def headers(path):
    return [(m.group(1), m.group(2), m.group(3).split()) for m in HEADER.finditer(path.read_text(encoding="utf-8"))]


def panels_in_use(src, ids_file):
    text = "\n".join(p.read_text(encoding="utf-8", errors="replace")
                     for p in src.rglob("*") if p.suffix in (".h", ".cpp") and p.resolve() != ids_file.resolve())
    return set(re.findall(r"\bdata::([A-Z][A-Z0-9_]*)\b", text))


def check(src, ids_file, help_files):
    used = panels_in_use(src, ids_file)
    faults = []
    sets = []
    for path in help_files:
        recs = headers(path)
        sets.append((path, recs))
        for name, item, flags in recs:
            if name not in used:
                faults.append(f"{path.name}: a record names {name}, which no panel in src/ carries (data::{name})")
    first_path, first = sets[0]
    for path, recs in sets[1:]:
        if recs != first:
            faults.append(f"{path.name} does not hold the records of {first_path.name} in the same order")
    return faults


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--src", type=pathlib.Path, required=True)
    ap.add_argument("--ids", type=pathlib.Path, required=True)
    ap.add_argument("--stamp", type=pathlib.Path)
    ap.add_argument("help", type=pathlib.Path, nargs="+")
    args = ap.parse_args()
    faults = check(args.src, args.ids, args.help)
    if faults:
        for f in faults:
            print("help records: " + f, file=sys.stderr)
        return 1
    if args.stamp:
        args.stamp.write_text("help records name existing panels\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
