#!/usr/bin/env python3
"""Fails when code or data outside an overlay refers into it other than through a gate.

The load module is linked with --emit-relocs, so every reference is still a relocation. A
reference into an overlay (its output section .ov_*) is allowed from:
  - the same overlay;
  - a gate (an input section .text.overlay_gate: a function that holds an overlay::Use);
  - data of the overlay's own object files (its panels and tables, used while it runs).
Anything else would call code that may not be in the region at that moment.
"""
import argparse
import re
import subprocess
import sys

GATE = ".text.overlay_gate"


def readelf(*args):
    return subprocess.run(["readelf", "-W", *args], check=True, capture_output=True, text=True).stdout


def sections(elf):
    out = {}
    for m in re.finditer(r"^\s*\[\s*(\d+)\]\s+(\S+)\s+\S+\s+([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+)", readelf("-S", elf), re.M):
        out[int(m.group(1))] = (m.group(2), int(m.group(3), 16), int(m.group(4), 16))
    return out


def symbols(elf):
    out = {}
    for m in re.finditer(r"^\s*(\d+):\s+([0-9a-f]+)\s+\d+\s+\S+\s+\S+\s+\S+\s+(\S+)\s*(\S*)", readelf("-s", elf), re.M):
        ndx = int(m.group(3)) if m.group(3).isdigit() else None
        out[int(m.group(1))] = (ndx, m.group(4), int(m.group(2), 16))
    return out


def relocations(elf):
    """(section the relocations apply to, offset, symbol index)"""
    out, target = [], None
    for line in readelf("-r", elf).splitlines():
        m = re.match(r"Relocation section '\.rel(\.\S+)'", line)
        if m:
            target = m.group(1)
            continue
        m = re.match(r"\s*([0-9a-f]{8})\s+([0-9a-f]{8})\s", line)
        if m and target:
            out.append((target, int(m.group(1), 16), int(m.group(2), 16) >> 8))
    return out


def input_sections(map_file):
    """Input sections of the link map: (output section, input section, address, size, file)."""
    out, output, pending = [], None, None
    for line in open(map_file, encoding="utf-8", errors="replace"):
        line = line.rstrip("\n")
        m = re.match(r"^(\.\S+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)", line)
        if m or re.match(r"^\.\S+$", line):
            output = line.split()[0]
            pending = None
            continue
        m = re.match(r"^ (\.\S+)\s*$", line)
        if m:
            pending = m.group(1)
            continue
        m = re.match(r"^ (\.\S+)?\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S+)", line)
        if m and (m.group(1) or pending):
            out.append((output, m.group(1) or pending, int(m.group(2), 16), int(m.group(3), 16), m.group(4)))
        pending = None
    return out


def check(elf, map_file):
    secs = sections(elf)
    syms = symbols(elf)
    inputs = input_sections(map_file)
    overlays = {i: name for i, (name, _, _) in secs.items() if name.startswith(".ov_")}
    files_of = {name: {f for out, _, _, size, f in inputs if out == name and size} for name in overlays.values()}
    gates = [(a, a + size) for out, name, a, size, _ in inputs if name == GATE]
    faults = []
    for where, offset, sym in relocations(elf):
        ndx, name, value = syms.get(sym, (None, "?", 0))
        if ndx not in overlays:
            continue
        overlay = overlays[ndx]
        if where == overlay:
            continue
        if where.startswith(".ov_"):
            faults.append(f"{where} at {offset:#06x} refers to {name or overlay} in {overlay}: overlays never use each other")
            continue
        if where == ".text" and any(a <= offset < b for a, b in gates):
            continue
        owner = [f for out, _, a, size, f in inputs if out == where and a <= offset < a + size]
        if where != ".text" and owner and owner[0] in files_of[overlay]:
            continue
        what = owner[0] if owner else "?"
        faults.append(f"{where} at {offset:#06x} ({what}) refers to {name or overlay} in {overlay} "
                      f"without a gate (VESK_OVERLAY_GATE with an overlay::Use)")
    return faults


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--elf", required=True)
    ap.add_argument("--map", required=True)
    args = ap.parse_args()
    faults = check(args.elf, args.map)
    for f in faults:
        print("overlay check: " + f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
