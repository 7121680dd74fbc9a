"""The web page in headless Chromium, served from a local server: the js-dos emulator starts
VESK.EXE, the screenshot shows the environment's first screen in its colours, Alt-D typed into
the page opens the Driver menu, and after the environment's exit the installed driver types
Russian after Right Shift and Latin after Left Shift at the DOS prompt."""
import os
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "dos"))
from browser import Chromium, serve  # noqa: E402
from deadline import Deadline  # noqa: E402
from test_headless_run import ENV_PALETTE, ega_rgb  # noqa: E402
from vgaimage import read_png  # noqa: E402

SITE = os.environ.get("VESK_WEB_SITE")
CELL_W, CELL_H = 8, 16     # the environment's 8-dot, 16-line cells: a 640x400 frame
ALT, SHIFT = 1, 8           # the DevTools protocol's modifier bits
LEFT, RIGHT = 1, 2          # key locations
# Keys are held a little: js-dos hands the emulator its events once per frame, and a Shift
# pressed and released within one frame reaches the driver as no tap at all.
HOLD, GAP = 0.12, 0.15
RUSSIAN_Q = 0xA9            # "й" in code page 866, where the Russian layout puts Q

CANVAS = """(() => {
  const c = document.querySelector('#dos canvas');
  if (!c || !c.width) return null;
  const r = c.getBoundingClientRect();
  return [r.x, r.y, r.width, r.height, c.width, c.height];
})()"""

GREY, GREEN = ega_rgb(ENV_PALETTE[0x07]), ega_rgb(ENV_PALETTE[0x0E])
DESK_FG, DESK_BG = ega_rgb(ENV_PALETTE[0x01]), ega_rgb(ENV_PALETTE[0x00])
# (row, column, x and y inside the cell, colour): the menu bar's grey and the current title's
# green, the desktop's "▀" and "▄" (colour 1 over 0), the bottom line's grey.
START = [(0, 60, 4, 8, GREY), (0, 4, 4, 1, GREEN), (1, 0, 4, 3, DESK_FG), (1, 0, 4, 12, DESK_BG),
         (1, 1, 4, 3, DESK_BG), (1, 1, 4, 12, DESK_FG), (24, 79, 4, 8, GREY)]
# With the driver installed the Driver menu opens on "Uninstall Driver" (row 3, green);
# "Install Driver" above it is disabled, on the menu's grey.
DRIVER_MENU = [(3, 20, 4, 1, GREEN), (2, 20, 4, 1, GREY), (1, 20, 4, 8, GREY)]
# True once the emulator's frame shows text: a lit pixel in the upper 12 scan lines of a
# 16-line cell, where the characters are drawn and the underline cursor is not.
TEXT_SHOWN = """window.vesk.ci.screenshot().then(img => {
  const d = img.data, w = img.width;
  for (let i = 0; i < d.length; i += 4) {
    if ((Math.floor(i / 4 / w) % 16) < 12 && (d[i] | d[i + 1] | d[i + 2]) > 64) return true;
  }
  return false;
})"""


def tap(page, key, code, key_code, modifiers=0, location=0):
    page.key_event("rawKeyDown", key, code, key_code, modifiers, location)
    time.sleep(HOLD)
    page.key_event("keyUp", key, code, key_code, 0, location)
    time.sleep(GAP)


def type_text(page, text):
    for ch in text:
        if ch == " ":
            tap(page, " ", "Space", 32)
        elif ch == ".":
            tap(page, ".", "Period", 190)
        else:
            tap(page, ch, "Key" + ch.upper(), ord(ch.upper()))


def with_key_held(page, key, code, key_code, modifier, location, then):
    page.key_event("rawKeyDown", key, code, key_code, modifier, location)
    time.sleep(HOLD)
    then()
    page.key_event("keyUp", key, code, key_code, 0, location)
    time.sleep(GAP)


def shift_tap(page, location):
    tap(page, "Shift", "ShiftLeft" if location == LEFT else "ShiftRight", 16, SHIFT, location)


def close(a, b, tolerance=8):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


class WebPage(unittest.TestCase):
    def setUp(self):
        if not SITE or not os.path.isfile(os.path.join(SITE, "index.html")):
            raise unittest.SkipTest(f"web page not built (VESK_WEB_SITE={SITE!r}; target web)")

    def sample(self, page, canvas, points):
        """The colours at (row, col, x, y) points of the emulator's frame, from screenshots."""
        left, top, width, height, frame_w, frame_h = canvas
        sx, sy = width / frame_w, height / frame_h
        colours = []
        for row, col, x, y, _ in points:
            px = left + (col * CELL_W + x + 0.5) * sx
            py = top + (row * CELL_H + y + 0.5) * sy
            _, _, rgb = read_png(page.screenshot((int(px), int(py), 1, 1)))
            colours.append(tuple(rgb[:3]))
        return colours

    def wait_screen(self, page, canvas, points, timeout):
        want = [p[4] for p in points]
        deadline = Deadline(timeout, "screen wait")
        while True:
            got = self.sample(page, canvas, points)
            if all(close(g, w) for g, w in zip(got, want)):
                return got
            if deadline.expired():
                return got
            deadline.sleep(0.3)

    def assertColours(self, got, points, what):
        for (row, col, x, y, want), colour in zip(points, got):
            self.assertTrue(close(colour, want),
                            f"{what}: row {row}, column {col} (+{x},{y}): {colour}, expected {want}")

    def test_environment_in_the_page(self):
        with serve(SITE) as url, Chromium(width=1100, height=900) as browser:
            page = browser.open(url + "index.html")
            text = page.wait_for("document.body && document.body.innerText", 10)
            for words in ["Cyrillic screen and keyboard driver", "Right Shift", "Left Shift",
                          "Driver menu"]:
                self.assertIn(words, text)
            page.wait_for("window.vesk && window.vesk.events.includes('ci-ready')", 30)
            canvas = page.wait_for(CANVAS, 30)
            self.assertEqual(canvas[4:], [80 * CELL_W, 25 * CELL_H], "the environment's text mode")

            got = self.wait_screen(page, canvas, START, 30)
            self.assertColours(got, START, "first screen")

            left, top, width, height = canvas[:4]
            page.click(left + width / 2, top + height / 2)
            with_key_held(page, "Alt", "AltLeft", 18, ALT, LEFT, lambda: tap(page, "d", "KeyD", 68, ALT))
            got = self.wait_screen(page, canvas, DRIVER_MENU, 15)
            self.assertColours(got, DRIVER_MENU, "after Alt-D")

            # Esc, Alt-X and Enter (the exit question's Yes) end the environment.
            tap(page, "Escape", "Escape", 27)
            with_key_held(page, "Alt", "AltLeft", 18, ALT, LEFT, lambda: tap(page, "x", "KeyX", 88, ALT))
            tap(page, "Enter", "Enter", 13)
            black = [(0, 60, 4, 8, (0, 0, 0)), (24, 79, 4, 8, (0, 0, 0))]
            self.assertColours(self.wait_screen(page, canvas, black, 15), black, "the DOS prompt")
            # The shell's prompt: from then on the shell reads the keyboard.
            page.wait_for(TEXT_SHOWN, 15)
            # "echo " in Latin, then Q after Right Shift and after Left Shift, into a file.
            # Measured: in js-dos the first Shift tap after the environment's exit is not
            # taken (in DOSBox with X keys it is), so a Right Shift tap, which changes nothing
            # in the Russian layout of the start, goes first.
            shift_tap(page, RIGHT)
            shift_tap(page, LEFT)
            type_text(page, "echo ")
            shift_tap(page, RIGHT)
            type_text(page, "q")
            shift_tap(page, LEFT)
            type_text(page, "q ")
            with_key_held(page, "Shift", "ShiftLeft", 16, SHIFT, LEFT,
                          lambda: tap(page, ">", "Period", 190, SHIFT))
            type_text(page, "t.txt")
            tap(page, "Enter", "Enter", 13)
            typed = page.wait_for("window.vesk.ci.fsReadFile('T.TXT')"
                                  ".then(a => Array.from(a)).catch(() => null)", 10)
            self.assertEqual(bytes(typed), bytes([RUSSIAN_Q]) + b"q\r\n")


if __name__ == "__main__":
    unittest.main()
