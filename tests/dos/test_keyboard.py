"""Checks of the keyboard harness: X key events reach DOS with the PC BIOS key codes."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest
from unittest import mock

from dosbox import DosError
from keyboard import KeyboardSession, key_codes, run_keys
from machines import DOSBOX, DOSBOX_X, on_machines

# Sent only when KEYREC has not finished after the cases: if a case produced no key
# code, KEYREC still gets its count and the comparison shows which case went missing.
FILLER = ["z"] * 4

# int 16h AH=00h codes (scan code << 8 | character) from the PC BIOS keyboard tables.
BIOS_CASES = [
    ("a", 0x1E61),
    ("shift+a", 0x1E41),
    ("ctrl+a", 0x1E01),
    ("alt+a", 0x1E00),
    ("ctrl+shift+a", 0x1E01),       # Ctrl wins over Shift
    ("rshift+a", 0x1E41),           # right-hand modifiers, sent by X keycode
    ("rctrl+a", 0x1E01),
    ("ralt+a", 0x1E00),
    ("shift+1", 0x0221),
    ("ctrl+2", 0x0300),             # Ctrl-@ is NUL
    ("alt+1", 0x7800),
    ("Return", 0x1C0D),
    ("ctrl+Return", 0x1C0A),
    ("Escape", 0x011B),
    ("BackSpace", 0x0E08),
    ("ctrl+BackSpace", 0x0E7F),
    ("shift+Tab", 0x0F00),
    ("space", 0x3920),
    ("F1", 0x3B00),
    ("shift+F1", 0x5400),
    ("ctrl+F1", 0x5E00),            # DOSBox's key mapper hot key without keys.map
    ("alt+F1", 0x6800),
    ("ctrl+F9", 0x6600),            # DOSBox's quit hot key without keys.map
    ("Up", 0x4800),                 # grey keys: AH=00h drops the E0h marker
    ("ctrl+Left", 0x7300),
    ("Delete", 0x5300),
]

# int 16h AH=10h (KEYREC /E) keeps the E0h marker of grey keys and returns F11/F12.
ENHANCED_CASES = [
    ("a", 0x1E61),
    ("Up", 0x48E0),
    ("ctrl+Left", 0x73E0),
    ("Delete", 0x53E0),
    ("KP_Enter", 0xE00D),
    ("KP_Divide", 0xE02F),
    ("F11", 0x8500),
    ("shift+F12", 0x8800),
]

# Set 1 scan codes from port 60h (KEYREC /R): make, break = make | 80h, E0h prefixes
# for the right-hand Ctrl and Alt and the grey keys.
RAW_CASES = [
    ("a", [0x1E, 0x9E]),
    ("shift+a", [0x2A, 0x1E, 0x9E, 0xAA]),
    ("rshift+a", [0x36, 0x1E, 0x9E, 0xB6]),
    ("rctrl+a", [0xE0, 0x1D, 0x1E, 0x9E, 0xE0, 0x9D]),
    ("ralt+a", [0xE0, 0x38, 0x1E, 0x9E, 0xE0, 0xB8]),
    ("Up", [0xE0, 0x48, 0xE0, 0xC8]),
]


def table(cases, got, fmt):
    lines = []
    for i, (action, want) in enumerate(cases):
        have = got[i] if i < len(got) else None
        mark = "" if have == want else "   <-- differs"
        lines.append(f"  {action!r:18} expected {fmt(want):>8} got "
                     f"{'-' if have is None else fmt(have):>8}{mark}")
    lines += [f"  (extra)            got {fmt(g)}" for g in got[len(cases):]]
    return "\n".join(lines)


@on_machines(DOSBOX, DOSBOX_X)
class KeyCodeTest(unittest.TestCase):
    def check_codes(self, option, cases):
        r = run_keys([f"KEYREC {option}{len(cases)}"], [a for a, _ in cases], filler=FILLER)
        got = key_codes(r.file("KEYS.BIN"))
        self.assertEqual(got, [c for _, c in cases],
                         "key codes:\n" + table(cases, got, lambda c: f"{c:04X}"))

    def test_bios_key_codes(self):
        self.check_codes("", BIOS_CASES)

    def test_enhanced_key_codes(self):
        self.check_codes("/E ", ENHANCED_CASES)

    def test_raw_scan_codes(self):
        r = run_keys([f"KEYREC /R {len(RAW_CASES)}"], [a for a, _ in RAW_CASES], filler=FILLER)
        want = [b for _, codes in RAW_CASES for b in codes]
        got = list(r.file("RAW.BIN"))
        self.assertEqual(got, want, f"port 60h bytes\n  expected {bytes(want).hex(' ')}\n"
                                    f"  got      {bytes(got).hex(' ')}")
        self.assertEqual(key_codes(r.file("KEYS.BIN")),
                         [0x1E61, 0x1E41, 0x1E41, 0x1E01, 0x1E00, 0x4800])


@on_machines(DOSBOX, DOSBOX_X)
class HeldKeyTest(unittest.TestCase):
    def test_modifier_held_across_keys(self):
        keys = [("down", "Shift_R"), "a", "b", ("up", "Shift_R"), "c",
                ("down", "ctrl"), "d", ("up", "ctrl")]
        r = run_keys(["KEYREC /R 4"], keys, filler=FILLER)
        self.assertEqual(key_codes(r.file("KEYS.BIN")), [0x1E41, 0x3042, 0x2E63, 0x2004])
        self.assertEqual(r.file("RAW.BIN").hex(" "),
                         "36 1e 9e 30 b0 b6 2e ae 1d 20 a0 9d")

    def test_held_key_repeats_with_make_codes(self):
        # Typematic repeat starts after the delay (500 ms by default): a key held for
        # 1.2 s repeats several times, each repeat a make code, and is released once.
        with_esc = [("down", "b"), ("sleep", 1.2), ("up", "b"), "Escape"]
        r = run_keys(["KEYREC /R"], with_esc, filler=["Escape"])
        codes = key_codes(r.file("KEYS.BIN"))
        self.assertGreaterEqual(len(codes), 3, [f"{c:04X}" for c in codes])
        self.assertEqual(set(codes), {0x3062})
        self.assertEqual(list(r.file("RAW.BIN")), [0x30] * len(codes) + [0xB0, 0x01, 0x81])


@on_machines(DOSBOX, DOSBOX_X)
class TimeoutTest(unittest.TestCase):
    def test_waiting_run_is_stopped_at_the_timeout(self):
        start = time.monotonic()
        with self.assertRaises(DosError) as cm:
            run_keys(["KEYREC 3"], ["a"], timeout=6)
        self.assertLess(time.monotonic() - start, 15)
        message = str(cm.exception)
        self.assertIn("exceeded its 6 s timeout", message)
        self.assertIn("KEYS.BIN: 61 1e", message)     # what arrived before the wait

    def test_keys_still_being_sent_at_the_deadline_end_with_its_message(self):
        # The sender's own wait (xdotool's run, DOSBox-X's key request) is cut by the deadline.
        start = time.monotonic()
        with self.assertRaises(DosError) as cm:
            run_keys(["KEYREC 3"], ["a", ("sleep", 20), "b"], timeout=6)
        self.assertLess(time.monotonic() - start, 15)
        self.assertIn("exceeded its 6 s timeout", str(cm.exception))


# A stand-in for Xvfb that refuses every display number it is given, as Xvfb does for a number
# another server holds, and otherwise runs the real Xvfb.
XVFB_STAND_IN = """#!/bin/sh
for a in "$@"; do
  case "$a" in
    :[0-9]*) echo "Fatal server error: Server is already active for display ${a#:}" >&2; exit 1;;
  esac
done
exec "%s" "$@"
"""


class DisplayNumberTest(unittest.TestCase):
    def test_the_display_is_the_one_xvfb_picks(self):
        real = shutil.which("Xvfb")
        with tempfile.TemporaryDirectory(prefix="vesk-xvfb-") as d:
            stand_in = os.path.join(d, "Xvfb")
            with open(stand_in, "w") as f:
                f.write(XVFB_STAND_IN % real)
            os.chmod(stand_in, 0o755)
            with mock.patch.dict(os.environ, {"PATH": d + os.pathsep + os.environ["PATH"]}):
                with KeyboardSession(["KEYREC 1"]) as kb:
                    kb.wait_file("KREADY.TXT")
                    kb.send(["a"], gap=0.05)
                    r = kb.finish()
                    display = kb.display
        self.assertRegex(display, r"^:\d+$")
        self.assertEqual(key_codes(r.file("KEYS.BIN")), [0x1E61])

    def test_the_display_keeps_its_state_when_its_last_client_leaves(self):
        # DOSBox's SDL connects, leaves and connects again: a server that resets when its
        # last client leaves can drop that second connection. A root window property set by
        # a client that then leaves outlives it only on a server that does not reset.
        with KeyboardSession([]) as kb:
            kb.finish()          # DOSBox has left the display
            env = dict(os.environ, DISPLAY=kb.display)
            subprocess.run(["xprop", "-root", "-f", "VESK_MARK", "8s", "-set", "VESK_MARK",
                            "kept"], env=env, check=True, capture_output=True, timeout=30)
            got = subprocess.run(["xprop", "-root", "VESK_MARK"], env=env, capture_output=True,
                                 text=True, timeout=30)
        self.assertEqual(got.returncode, 0, got.stderr)
        self.assertIn('"kept"', got.stdout)


if __name__ == "__main__":
    unittest.main()
