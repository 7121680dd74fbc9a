#!/usr/bin/env python3
"""Runs VESK ARGS in a headless DOSBox and shows the screen it leaves in the terminal.

    headless_run.py --exe VESK.EXE [--keys K1,K2...] [--png PATH] [--log PATH] [ARGS...]

The environment (no arguments, /e, a menu option, font names) is run under the ENVKEYS
probe, which serves the --keys to it and copies the screen after the last one; the program
then ends through the probe's Esc/Alt-X/Y keys. A command line that ends with a console
message (/x, /u, /i) is run again as it is, on an unchanged VESK.EXE, and the screen is
dumped after it. Prints the 80x25 text screen (code page 866 as UTF-8; 24-bit ANSI colours
when standard output is a terminal), writes the screen's pixels as a PNG and names it.
DOSBox's own messages go to the log file, named only when the run fails.
Exit status: 0 shown, 1 DOSBox failed, 2 a wrong command line.
"""
import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "dos"))
from deadline import Deadline  # noqa: E402
from dosbox import DosError, Screen, run_dos  # noqa: E402
from envscript import SNAP, VGA, key, run_environment  # noqa: E402
from vgaimage import VgaState, ansi_text, plain_text, render, write_png  # noqa: E402

TIMEOUT = 60   # seconds for both runs together (scaled, see tests/dos/deadline.py)
KEY_NAMES = ("a letter or digit, alt+LETTER, f1-f10, up, down, left, right, enter, esc, tab, "
             "space, backspace, home, end, pgup, pgdn, ins, del, ctrl+f2, ctrl+pgup, ctrl+pgdn")


def parse(argv):
    p = argparse.ArgumentParser(
        prog="scripts/run.sh", description="Runs VESK with ARGS in DOSBox and shows its screen.",
        epilog="Key names: " + KEY_NAMES)
    p.add_argument("--exe", required=True, help=argparse.SUPPRESS)
    p.add_argument("--keys", default="", metavar="K1,K2",
                   help="keys for the environment before the screen is shown, e.g. alt+d,down")
    p.add_argument("--png", default="vesk-screen.png", help=argparse.SUPPRESS)
    p.add_argument("--log", default="dosbox.log", help=argparse.SUPPRESS)
    p.add_argument("args", nargs=argparse.REMAINDER, help="the DOS command line of VESK")
    opts = p.parse_args(argv)
    names = [k for k in re.split(r"[,\s]+", opts.keys) if k]
    try:
        opts.script = [key(k) for k in names]
    except ValueError as e:
        p.error(f"{e}; key names: {KEY_NAMES}")
    opts.key_names = names
    for a in opts.args:
        if any(c in a for c in "\r\n%|<>"):
            p.error(f"argument {a!r}: a DOS command line cannot carry it")
    return opts


def run(opts):
    """(Screen, VgaState, note) of the run."""
    line = " ".join(["VESK"] + opts.args)
    deadline = Deadline(TIMEOUT, "the headless run")
    shots, r = run_environment(opts.script + [SNAP, VGA], opts.exe, with_result=True,
                               commands=[line, "SCRDUMP OUT.BIN", "VGADUMP OUT.VGA"],
                               deadline=deadline)
    log = r.log
    if shots:
        return shots[-1], VgaState(r.file("VGA00.BIN")), None, log
    if opts.script:
        # The keys led to a console exit (Install Driver, for one): that run is the one.
        return (Screen(r.file("OUT.BIN")), VgaState(r.file("OUT.VGA")),
                "the keys ended the program; this is the screen it left", log)
    # No environment: the command line ends with a console message. Shown from a run of
    # the program file as it is, with nothing resident before it.
    r = run_dos([line, "SCRDUMP OUT.BIN", "VGADUMP OUT.VGA"], files={"VESK.EXE": opts.exe},
                deadline=deadline)
    return Screen(r.file("OUT.BIN")), VgaState(r.file("OUT.VGA")), None, log + r.log


def main(argv):
    opts = parse(argv)
    try:
        screen, state, note, log = run(opts)
    except (DosError, AssertionError) as e:
        with open(opts.log, "w") as f:
            f.write(str(e))
        print(f"DOSBox did not show the screen; its messages and the run's set-up: {opts.log}",
              file=sys.stderr)
        return 1
    with open(opts.log, "w") as f:
        f.write(log)
    if sys.stdout.isatty():
        print(ansi_text(screen, state))
    else:
        print(plain_text(screen))
    width, height, rgb = render(screen, state)
    write_png(opts.png, width, height, rgb)
    what = " ".join(["VESK"] + opts.args)
    if opts.key_names:
        what += " with keys " + ", ".join(opts.key_names)
    print(f"{what} in DOSBox; the screen as a picture ({width}x{height}): {opts.png}")
    if note:
        print(f"({note})")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except BrokenPipeError:  # the output went to a pager or head that stopped reading
        sys.stderr.close()
        sys.exit(0)
