"""Scripted environment runs: keys and mouse events served by the ENVKEYS probe (a TSR
on int 16h and int 33h), screen snapshots at marked points, written out after VESK exits.

    script = [key("alt+d"), SNAP, key("esc"), SNAP, ...]
    shots = run_environment(script, exe=path)      # [Screen, ...], one per SNAP

IntTrace is set OFF in the copy of VESK.EXE so start-up never bypasses the TSR.
"""
import os
import struct
import sys

from dosbox import Screen, run_dos

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from vesk_exe import INT_TRACE, VeskExe  # noqa: E402

SNAP = b"\x02"
FONT = b"\x06"  # copy of character-generator plane 2, written out as FONTnn.BIN
LOWER = b"\x07"  # snapshot of rows 25 to 49 (the help window), as a Screen of its own
VGA = b"\x08"    # video state (registers, DAC, fonts in use), the first written as VGA00.BIN


def font_block(n):
    """Copy of font block n (0-3) of plane 2, numbered with the FONT copies."""
    return bytes([11, n])


# The video registers, numbered with the FONT copies: DAC colours (768 bytes), attribute
# controller 00h-14h, sequencer 00h-04h, CRT controller 0Ch-0Dh.
REGS = b"\x0c"
REGS_LENGTH = 768 + 0x15 + 5 + 2


# BIOS key codes (scan code high, character low) as int 16h AH=00h returns them.
KEYS = {
    "esc": 0x011B, "enter": 0x1C0D, "tab": 0x0F09, "up": 0x4800, "down": 0x5000,
    "left": 0x4B00, "right": 0x4D00, "ctrl+f2": 0x5F00, "space": 0x3920,
    "alt+d": 0x2000, "alt+f": 0x2100, "alt+k": 0x2500, "alt+o": 0x1800,
    "alt+s": 0x1F00, "alt+h": 0x2300, "alt+x": 0x2D00,
    "f1": 0x3B00, "ctrl+pgup": 0x8400, "ctrl+pgdn": 0x7600,
    "home": 0x4700, "end": 0x4F00, "pgup": 0x4900, "pgdn": 0x5100, "ins": 0x5200,
    "del": 0x5300, "backspace": 0x0E08, "ctrl+t": 0x1414, "shift+tab": 0x0F00, "ctrl+c": 0x2E03,
    "gray-": 0x4A2D, "gray+": 0x4E2B, "gray*": 0x372A, "/": 0x352F,
}
SCANS = dict(zip("1234567890", range(0x02, 0x0C)))
SCANS.update(zip("qwertyuiop", range(0x10, 0x1A)))
SCANS.update(zip("asdfghjkl", range(0x1E, 0x27)))
SCANS.update(zip("zxcvbnm", range(0x2C, 0x33)))
# Alt with a letter: the scan code and no character; F1-F10: scan codes 3Bh-44h.
KEYS.update({f"alt+{c}": SCANS[c] << 8 for c in "abcdefghijklmnopqrstuvwxyz"})
KEYS.update({f"f{n}": (0x3A + n) << 8 for n in range(1, 11)})


def key(name):
    """Script entry for a key: a name of KEYS or a single character (letters lower case)."""
    name = name if len(name) == 1 else name.lower()
    if name in KEYS:
        code = KEYS[name]
    elif len(name) == 1 and name.lower() in SCANS:
        code = SCANS[name.lower()] << 8 | ord(name)
    else:
        raise ValueError(f"unknown key {name!r}")
    return b"\x01" + struct.pack("<H", code)


def keys(*names):
    return b"".join(key(n) for n in names)


def move(col, row):
    return bytes([3, col, row])


def click(col, row):
    """Pointer to the cell, then a left press held for two mouse reads. The dispatch that
    sees the press reads the mouse before it polls the keyboard, so one idle step lets it
    finish before the next entry (a snapshot) is taken."""
    return move(col, row) + bytes([4, 2]) + idle(1)


def right_click(col, row):
    """As click, with the right button held down together with the left one."""
    return move(col, row) + bytes([9, 2]) + idle(1)


def idle(n):
    return bytes([5, n])


def right(held):
    """The right mouse button held (True) or up from here on, whatever the left one does."""
    return bytes([13, 1 if held else 0])


def shift_flags(v):
    """Keyboard shift flags from now on: 1 the right Shift, 2 the left one held, 0 none."""
    return bytes([0x0E, v])


def snap_after_ticks(n):
    """A snapshot n timer ticks (55 ms each) later, taken by the TSR's INT 08h hook: for
    what the program shows while it reads no key, such as a notice it closes itself."""
    return bytes([10, n])


def test_copy(exe, settings=None):
    """Bytes of VESK.EXE with IntTrace OFF and the given {offset: value} settings."""
    v = VeskExe.load(exe)
    v.set_setting(INT_TRACE, 1)
    for off, value in (settings or {}).items():
        v.set_setting(off, value)
    return bytes(v.data)


def run_environment(script, exe, settings=None, commands=None, timeout=60, files=None,
                    with_result=False, **dos_options):
    """Runs VESK (or `commands`) under the script; returns the snapshots as Screens.
    dos_options go to run_dos (machine=..., conf=...)."""
    data = b"".join(script) + b"\x00"
    drive = {"VESK.EXE": test_copy(exe, settings), "SCRIPT.BIN": data}
    drive.update(files or {})
    cmds = ["ENVKEYS"] + (commands or ["VESK"]) + ["ENVKEYS D"]
    r = run_dos(cmds, files=drive, timeout=timeout, **dos_options)
    count = int(r.file("SNAPS.TXT").decode())
    shots = [Screen(r.file(f"SNAP{i:02d}.BIN")) for i in range(count)]
    return (shots, r) if with_result else shots
