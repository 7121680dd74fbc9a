"""The font tools in DOSBox under scripted keys and mouse: the Font Test and BIOS Font Test
windows opened by Ctrl-T and Alt-T."""
import unittest

from dosbox import encode_cells, require_vesk
from envscript import SNAP, key, keys, run_environment
from machines import DOSBOX, DOSBOX_X, on_machines

# The test windows: 50 x 4 centred, so the frame at column 13, row 9; the input line on
# row 12 from column 15.
WIN_COL, WIN_ROW = 13, 9
LINE_ROW, LINE_COL = 12, 15
# Vesk:Russian (the shipped current layout), unshifted q w e r t y: "йцукен" in CP866.
RUSSIAN_QWERTY = bytes([0xA9, 0xE6, 0xE3, 0xAA, 0xA5, 0xAD])


@on_machines(DOSBOX, DOSBOX_X)
class FontTests(unittest.TestCase):
    def line(self, shot, n):
        chars = bytes(encode_cells(shot.chars[LINE_ROW]))[LINE_COL:LINE_COL + n]
        return chars, set(shot.attrs[LINE_ROW][LINE_COL:LINE_COL + n])

    def test_font_test_types_through_the_current_layout(self):
        exe = require_vesk()
        script = [SNAP, key("ctrl+t"), keys(*"qwerty1"), SNAP, key("esc"), SNAP,
                  key("alt+t"), keys(*"qwerty1"), SNAP, key("esc"), SNAP]
        shots = run_environment(script, exe)
        self.assertEqual(len(shots), 5)
        start, font_test, closed, bios_test, closed_again = shots
        text, attrs = self.line(font_test, 8)
        self.assertEqual(text, RUSSIAN_QWERTY + b"1 ")
        # Colour index 0x61 is attribute 0x0D: bit 3 set selects the current font's block.
        self.assertEqual(attrs, {0x0D})
        self.assertIn(" Font Test ", font_test.text().splitlines()[WIN_ROW])
        self.assertIn("FontTest Editor:", font_test.text().splitlines()[WIN_ROW + 2])
        self.assertEqual(closed.cell_bytes(), start.cell_bytes(), "Esc restored the screen")
        text, attrs = self.line(bios_test, 8)
        self.assertEqual(text, b"qwerty1 ")
        # Colour index 0x49, attribute 0x06: bit 3 clear, the environment's screen font.
        self.assertEqual(attrs, {0x06})
        self.assertIn(" BIOS Font Test ", bios_test.text().splitlines()[WIN_ROW])
        self.assertEqual(closed_again.cell_bytes(), start.cell_bytes())


if __name__ == "__main__":
    unittest.main()
