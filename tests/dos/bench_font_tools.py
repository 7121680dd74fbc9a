"""Benchmark of the font tools in DOSBox (not a test): BIOS timer ticks (55 ms) at fixed
cycles for one recomputation of the Scale Font dialog's pending font, 256 glyphs from 16 to
8 lines and from 8 to 16, and for the Font Editor's redraw after a whole-glyph tool.

    cmake --build build --target bench_font_tools
    python3 tests/dos/bench_font_tools.py [--cycles 3000] [--exe build/VESK.EXE]
        [--figures docs/figures.txt]   # also keep the figures there for the docs

Each figure is taken from the tick count (0040:006C) in the screen snapshots the scripted
environment run writes: a snapshot right before a key and one right after it was handled.
A scale step is the whole of what one key in the dialog does: the " Processing... " window,
the 256 glyphs, the pending font loaded into character-generator block 1 for the ASCII
table, the values redrawn; it is repeated and averaged. The editor's figure is the time of
N presses of I (invert, scope A: glyph written, grid, preview slots and the glyph's slot
in block 1 redrawn) less that of N keys the editor ignores, divided by N.
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))

import figures  # noqa: E402  (the figures file the documents quote)
from envscript import SNAP, key, run_environment  # noqa: E402

REPEAT = 6
PRESSES = 40


def ticks(shot):
    return shot.bda_word(0x6C)


def scale_steps(exe, cycles, select, towards, back):
    """Ticks of each `towards` step (a full recomputation at its target) in the Scale Font
    dialog of the font `select` moves to."""
    script = [key("alt+f")] + [key("up")] * select + [key("s")] + [key(towards)] * 7
    for _ in range(REPEAT):
        script += [key(back), SNAP, key(towards), SNAP]
    script += [key("esc"), key("esc"), key("alt+x"), key("y")]
    shots = run_environment(script, exe, timeout=300, cycles=f"fixed {cycles}")
    return [ticks(shots[i + 1]) - ticks(shots[i]) for i in range(0, len(shots), 2)]


def editor_ticks(exe, cycles, name):
    script = [key("alt+f"), key("up"), key("e"), SNAP] + [key(name)] * PRESSES + [SNAP]
    script += [key("esc"), key("esc"), key("alt+x"), key("y")]
    shots = run_environment(script, exe, timeout=300, cycles=f"fixed {cycles}")
    return ticks(shots[1]) - ticks(shots[0])


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--exe", default=os.environ.get("VESK_EXE", os.path.join(HERE, "..", "..", "build", "VESK.EXE")))
    ap.add_argument("--cycles", type=int, default=3000)
    ap.add_argument("--figures", help="write the figures into this file (docs/figures.txt)")
    a = ap.parse_args()
    exe = os.path.abspath(a.exe)
    print(f"Font tools in DOSBox, cycles=fixed {a.cycles}; BIOS timer ticks of 55 ms")
    # Vesk:8x16 is one up from the New entry, Vesk:8x08 three up.
    down = scale_steps(exe, a.cycles, 1, "gray-", "gray+")
    up = scale_steps(exe, a.cycles, 3, "gray+", "gray-")
    found = {}
    for label, key_name, t in (("Scale 16 to 8 lines", "scale_16_to_8", down),
                               ("Scale 8 to 16 lines", "scale_8_to_16", up)):
        avg = sum(t) / len(t)
        found[f"bench.{key_name}_ticks.c{a.cycles}"] = f"{avg:.2f}"
        print(f"  {label:<34}{avg:5.2f} ticks ({avg * 55:4.0f} ms) per step; steps {t}")
    tool = editor_ticks(exe, a.cycles, "i")
    idle = editor_ticks(exe, a.cycles, "z")
    per = (tool - idle) / PRESSES
    print(f"  {'Font Editor: invert and redraw':<34}{per:5.2f} ticks ({per * 55:4.1f} ms) per press; "
          f"{PRESSES} presses {tool} ticks, {PRESSES} ignored keys {idle}")
    found[f"bench.editor_redraw_ticks.c{a.cycles}"] = f"{per:.2f}"
    if a.figures:
        figures.merge(a.figures, found)


if __name__ == "__main__":
    main()
