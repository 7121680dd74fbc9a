"""The resident keyboard hook in DOSBox at the keyboard level (Xvfb and xdotool), with the
shipped layouts installed by RESLOAD: switching by the Shift keys, translation into code
page 866, the border colour of the current layout, and a switch that comes while a
program's video call is inside the BIOS.

Shipped layouts (from their documented settings): English, hot key LeftShift,
Hold-Drop/Set, border 00; Russian, hot key RightShift, Press-Drop/Toggle, border 01; the
shipped current layout is Russian. The key that gives "q" on a US keyboard gives 0xA9
in the Russian layout.

Keys go a quarter second apart: a layout switch refreshes the LEDs with the keyboard's
echo command, and DOSBox's keyboard drops the scan codes still waiting when a command
arrives, which a key sent within the same few milliseconds would be.
"""

import os
import struct
import subprocess
import unittest

from deadline import scaled
from keyboard import KeyboardSession, key_codes, run_keys
from machines import DOSBOX, DOSBOX_X, on_machines

STACK_FILL = 0x5A
# Bytes of the private stack kept free above the deepest use, for the frames of a real
# BIOS, a mouse driver and other handlers that DOSBox's callbacks do not have.
STACK_MARGIN = 256
CHAINED_VIDEO_FRAME = 14 + 6 + 6

Q_LATIN, Q_RUSSIAN = 0x1071, 0x10A9
LSHIFT_TAP = [("down", "shift"), ("up", "shift")]
RSHIFT_TAP = [("down", "rshift"), ("up", "rshift")]
BORDER_ENGLISH = 0x00


def resident_programs(*names):
    """{DOS name: path} of programs in RESIDENT_DOS_DIR; skips the test class without them."""
    d = os.environ.get("RESIDENT_DOS_DIR", "")
    files = {n: os.path.join(d, n) for n in names}
    missing = [n for n, p in files.items() if not d or not os.path.isfile(p)]
    if missing:
        raise unittest.SkipTest(f"{', '.join(missing)} not built")
    return files


@on_machines(DOSBOX, DOSBOX_X)
class ResidentKeyboardTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        files = resident_programs("RESLOAD.EXE", "BORDER.COM", "FONTCHK.COM")
        # Russian q; LeftShift: English q; RightShift: Russian q; Enable/Disable
        # (LeftShift+Esc): q untranslated; Enable/Disable again: Russian q; RightShift:
        # English q.
        keys = (["q"] + LSHIFT_TAP + ["q"] + RSHIFT_TAP + ["q", "shift+Escape", "q", "shift+Escape", "q"]
                + RSHIFT_TAP + ["q"])
        cls.result = run_keys(["RESLOAD", "BORDER B0.BIN", "KEYREC 6", "BORDER B1.BIN", "FONTCHK F.BIN"],
                              keys, files=files, filler=["z"] * 6, timeout=90, gap=0.25)

    def test_shift_taps_switch_and_keys_arrive_translated(self):
        got = key_codes(self.result.file("KEYS.BIN"))
        # Russian (installed), LeftShift -> English, RightShift -> Russian, RightShift again
        # -> back to English.
        expected = (Q_RUSSIAN, Q_LATIN, Q_RUSSIAN, Q_LATIN, Q_RUSSIAN, Q_LATIN)
        self.assertEqual([f"{k:04X}" for k in got], [f"{k:04X}" for k in expected])

    def test_border_colour_follows_the_layout(self):
        self.assertEqual(self.result.file("B0.BIN"), bytes([0x01]), "Russian after installation")
        self.assertEqual(self.result.file("B1.BIN"), bytes([0x00]), "English at the end")

    def test_private_stack_use(self):
        elf = os.environ["RESIDENT_ELF"]
        out = subprocess.run(["nm", elf], check=True, capture_output=True, text=True).stdout
        syms = {p[2]: int(p[0], 16) for p in (l.split() for l in out.splitlines()) if len(p) == 3}
        low, top = syms["__front_end"], syms["__stack_top"]
        block = self.result.file("F.BIN")[8208:8208 + 8192]
        self.assertNotEqual(struct.unpack_from("<H", self.result.file("F.BIN"), 8200)[0], 0)
        stack = block[low:top]
        untouched = next((k for k, b in enumerate(stack) if b != STACK_FILL), len(stack))
        deepest = len(stack) - untouched
        # The deepest case DOSBox cannot provoke: a keyboard interrupt while a program's
        # video call is inside the BIOS under our hook. The stub passes that call on with
        # 14 bytes of its entry saves (SS:ESP, the live_sp it found, FS, GS, a word) and 6
        # of the call on the stack; the interrupt adds its own 6.
        worst = deepest + CHAINED_VIDEO_FRAME
        print(f"\nprivate stack after the keyboard run: deepest use {deepest} of {len(stack)} bytes, "
              f"{worst} inside a program's video call")
        self.assertGreater(deepest, 0)
        self.assertLessEqual(worst + STACK_MARGIN, len(stack),
                             f"{STACK_MARGIN} bytes kept free for a real BIOS and other handlers")


@on_machines(DOSBOX, DOSBOX_X)
class KeyboardInsideAProgramsVideoCallTest(unittest.TestCase):
    """HOLDTTY under the driver plays a video BIOS that enables interrupts inside a
    program's teletype call (AH=0Eh): it holds the first such call until a Shift key has
    gone down and up, and records every INT 10h entry that reaches it meanwhile and
    afterwards. A Left Shift tap in the hold switches from Russian to English (border 00).
    The BIOS is not re-entrant: the switch comes at once, its border call only once the
    program's call has come back through the driver."""

    @classmethod
    def setUpClass(cls):
        files = resident_programs("RESLOAD.EXE", "HOLDTTY.COM", "BORDER.COM")
        with KeyboardSession(["HOLDTTY RESLOAD.EXE", "BORDER B.BIN", "KEYREC 1"], files=files,
                             timeout=60, gap=0.25) as kb:
            kb.wait_file("HREADY.TXT")
            kb.send(LSHIFT_TAP)
            kb.wait_file("KREADY.TXT")
            kb.send(["q"])
            if not kb.finished("KDONE.TXT", scaled(1.5)):
                kb.send(["z"])
            cls.result = kb.finish("KDONE.TXT")
        data = cls.result.file("HOLDTTY.BIN")
        words = struct.unpack(f"<{len(data) // 2}H", data)
        cls.n = dict(zip(("segment", "printed", "shift_came", "inside", "after", "later"), words))
        pairs = list(zip(words[6::2], words[7::2]))
        cls.inside = pairs[:min(cls.n["inside"], 8)]
        cls.after = pairs[8:8 + min(cls.n["after"], 8)]
        print(f"\nHOLDTTY: {cls.n}, inside {cls.calls(cls.inside)}, after {cls.calls(cls.after)}")

    @staticmethod
    def calls(pairs):
        return [f"AX={ax:04X} BX={bx:04X}" for ax, bx in pairs]

    def test_the_shift_tap_came_inside_the_held_call(self):
        self.assertNotEqual(self.n["segment"], 0, "the driver answered the installation check")
        self.assertEqual(self.n["shift_came"], 1, self.n)

    def test_no_video_call_enters_the_bios_again_from_inside(self):
        self.assertEqual(self.n["inside"], 0, self.calls(self.inside))

    def test_the_border_call_comes_after_the_programs_call(self):
        self.assertIn(f"AX=1001 BX={BORDER_ENGLISH:02X}00", self.calls(self.after))
        self.assertEqual(self.n["later"], 0, "nothing left waiting for the next call")

    def test_the_switch_took_effect_and_the_driver_goes_on(self):
        self.assertEqual(self.n["printed"], 8)
        self.assertEqual(self.result.file("B.BIN"), bytes([BORDER_ENGLISH]), "English's border")
        got = key_codes(self.result.file("KEYS.BIN"))
        self.assertEqual([f"{k:04X}" for k in got], [f"{Q_LATIN:04X}"], "q in the English layout")


if __name__ == "__main__":
    unittest.main()
