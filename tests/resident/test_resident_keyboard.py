"""The resident keyboard hook in DOSBox at the keyboard level (Xvfb and xdotool), with the
shipped layouts installed by RESLOAD: switching by the Shift keys, translation into code
page 866, the border colour of the current layout.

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

from keyboard import key_codes, run_keys
from machines import DOSBOX, DOSBOX_X, on_machines

STACK_FILL = 0x5A
# Bytes of the private stack kept free above the deepest use, for the frames of a real
# BIOS, a mouse driver and other handlers that DOSBox's callbacks do not have.
STACK_MARGIN = 256
CHAINED_VIDEO_FRAME = 14 + 6 + 6

Q_LATIN, Q_RUSSIAN = 0x1071, 0x10A9
LSHIFT_TAP = [("down", "shift"), ("up", "shift")]
RSHIFT_TAP = [("down", "rshift"), ("up", "rshift")]


@on_machines(DOSBOX, DOSBOX_X)
class ResidentKeyboardTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        d = os.environ.get("RESIDENT_DOS_DIR")
        if not d or not os.path.isfile(os.path.join(d, "RESLOAD.EXE")):
            raise unittest.SkipTest("RESLOAD.EXE not built")
        files = {n: os.path.join(d, n) for n in ("RESLOAD.EXE", "BORDER.COM", "FONTCHK.COM")}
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


if __name__ == "__main__":
    unittest.main()
