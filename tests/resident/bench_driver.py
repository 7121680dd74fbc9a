"""Benchmark of the installed driver in DOSBox (not a test): the driver's instructions per
keyboard interrupt, counted by single-stepping (TRAPCNT), and the BIOS ticks `VESK /i`
takes (TICKS), both at fixed cycles, printed as tables.

    cmake --build build --target bench_driver
    python3 tests/resident/bench_driver.py [--cycles 20000] [--exe build/VESK.EXE]
        [--figures docs/figures.txt]   # also keep the ticks of VESK /i there for the docs

Keys typed (a quarter second apart): q three times in Russian (the layout after
installation), a tap of Left Shift (to English), q three times, a tap of Right Shift (back
to Russian), q. Each row is one kind of keyboard interrupt with the instruction counts it
took (all equal ones shown once), and in brackets the part spent in the echo wait
(keyboard_echo). The keyboard's answer to the driver's own keyboard command arrives as an
interrupt of its own (FA).

The echo wait is bounded by time, not by a count: DOSBox's keyboard answers 0.3 ms of
emulated time after the command, so the wait runs as many polls as fit in that time, and
under single-stepping that depends on the trap handler's own cost and the cycles setting;
the rest of each count is exact.
"""
import argparse
import os
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "dos"))

sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))

import figures  # noqa: E402  (the figures file the documents quote)
from dosbox import run_dos  # noqa: E402
from keyboard import run_keys  # noqa: E402

PAUSE = ("sleep", 0.25)
KEYS = (["q", PAUSE] * 3 + [("down", "shift"), ("up", "shift"), PAUSE] + ["q", PAUSE] * 3
        + [("down", "rshift"), ("up", "rshift"), PAUSE] + ["q", PAUSE])
KEY_COUNT = 7


def label(byte, layout):
    names = {0x10: f"q make ({layout})", 0x90: f"q break ({layout})",
             0x2A: "Left Shift make (hot key of English)",
             0xAA: "Left Shift break: switch to English",
             0x36: "Right Shift make (hot key of Russian)",
             0xB6: "Right Shift break: toggle to Russian",
             0xFA: "keyboard answer FA after a switch"}
    return names.get(byte, f"byte {byte:02X}")


def echo_range(elf):
    """Offsets of keyboard_echo and of the symbol behind it in the module."""
    out = subprocess.run(["nm", "-n", elf], check=True, capture_output=True, text=True).stdout
    addrs = sorted({int(p[0], 16) for p in (l.split() for l in out.splitlines())
                    if len(p) == 3 and p[1] in "tT"})
    start = next(int(p[0], 16) for p in (l.split() for l in out.splitlines())
                 if len(p) == 3 and p[2] == "_ZN3res13keyboard_echoEv")
    return start, next(a for a in addrs if a > start)


def count_keys(exe, probes, elf, cycles):
    files = {"VESK.EXE": exe, "TRAPCNT.COM": os.path.join(probes, "TRAPCNT.COM")}
    lo, hi = echo_range(elf)
    r = run_keys(["VESK /i", f"TRAPCNT {KEY_COUNT} {lo:X} {hi:X}"], KEYS, files=files, until="KDONE.TXT",
                 filler=["z"] * KEY_COUNT, timeout=120, gap=0.05, cycles=f"fixed {cycles}")
    data = r.file("TRAPCNT.BIN")
    rows, order, layout = {}, [], "Russian"
    for i in range(0, len(data) - 8, 9):
        byte, steps, echo = data[i], *struct.unpack_from("<II", data, i + 1)
        name = label(byte, layout)
        if name not in rows:
            rows[name] = []
            order.append(name)
        rows[name].append(f"{steps:,} ({echo:,})" if echo else f"{steps:,}")
        if byte == 0xAA:
            layout = "English"
        elif byte == 0xB6:
            layout = "Russian"
    return [(name, rows[name]) for name in order]


def install_ticks(exe, probes, cycles):
    files = {"VESK.EXE": exe, "TICKS.COM": os.path.join(probes, "TICKS.COM")}
    r = run_dos(["TICKS VESK.EXE /i"], files=files, cycles=f"fixed {cycles}", timeout=120)
    return struct.unpack("<H", r.file("TICKS.BIN"))[0]


def main():
    build = os.path.join(HERE, "..", "..", "build")
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--exe", default=os.environ.get("VESK_EXE", os.path.join(build, "VESK.EXE")))
    ap.add_argument("--probes", default=os.environ.get("RESIDENT_DOS_DIR",
                                                       os.path.join(build, "tests", "resident")))
    ap.add_argument("--elf", default=os.environ.get("RESIDENT_ELF",
                                                    os.path.join(build, "resident", "resident.elf")))
    ap.add_argument("--cycles", type=int, default=20000)
    ap.add_argument("--figures", help="write the figures into this file (docs/figures.txt)")
    a = ap.parse_args()
    rows = count_keys(a.exe, a.probes, a.elf, a.cycles)
    ticks = install_ticks(a.exe, a.probes, a.cycles)
    print(f"Driver instructions per keyboard interrupt (DOSBox, cycles=fixed {a.cycles})")
    width = max(len(n) for n, _ in rows)
    for name, counts in rows:
        shown = sorted(set(counts), key=counts.index)
        print(f"  {name:<{width}}  {', '.join(shown)}")
    print(f"VESK /i at cycles=fixed {a.cycles}: {ticks} timer tick(s) of 55 ms")
    if a.figures:
        figures.merge(a.figures, {f"bench.install_ticks.c{a.cycles}": str(ticks)})


if __name__ == "__main__":
    main()
