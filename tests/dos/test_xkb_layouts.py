"""A layout that vesktool add-layout took from the X keyboard database (ru(phonetic), through
libxkbcommon) in the environment: the keyboard selector lists it and the Keyboard Editor
shows its keys like those of any other layout, я on the Q key and Я with Shift.

Expected values come from the Keyboard Editor's documented picture positions and texts
and from xkb-data's ru(phonetic) table (я and Я on the key of Q)."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from dosbox import require_vesk
from envscript import SNAP, key, run_environment
from machines import DOSBOX, DOSBOX_X, on_machines
from test_vesktool_dos import tool_path


def vesktool(tool, *args):
    r = subprocess.run([tool, *args], capture_output=True, text=True)
    if r.returncode:
        raise AssertionError(f"vesktool {' '.join(args)}: {r.stdout}{r.stderr}")
    return r.stdout


def with_phonetic_layout(tmp):
    """A copy of VESK.EXE with ru(phonetic) added; its index among the layouts and the
    selector's current one."""
    vesk = require_vesk()
    tool = tool_path(vesk)
    exe = os.path.join(tmp, "VESK.EXE")
    shutil.copy(vesk, exe)
    vesktool(tool, "add-layout", exe, "ru(phonetic)")
    listing = vesktool(tool, "list", exe)
    layouts = re.findall(r"^\s*\d+\s+layout\s.*?\"(.*?)\"", listing, re.M)
    current = int(re.search(r"Current layout\s+(\d+)", listing).group(1))
    return exe, layouts.index("ru(phonetic)"), current


@on_machines(DOSBOX, DOSBOX_X)
class AddedLayoutInTheKeyboardEditor(unittest.TestCase):
    def test_editor_shows_the_added_layouts_keys(self):
        with tempfile.TemporaryDirectory() as tmp:
            exe, index, current = with_phonetic_layout(tmp)
            self.assertGreater(index, current)
            script = ([key("alt+k")] + [key("down")] * (index - current) +
                      [SNAP, key("e"), SNAP, key("s"), SNAP, key("esc"), key("esc"), key("alt+x"), key("y")])
            selector, editor, shifted = run_environment(script, exe, timeout=90)
        # The selector's picture at row 4, column 31: row 2 of keys (screen row 6) starts
        # 5 columns in, three columns a key: frame, legend, the layout's character.
        self.assertEqual(selector.chars[6][36:39], "\u2590Q\u044f", selector.text())
        self.assertEqual(editor.chars[14][14:31], " Keyboard Editor ", editor.text())
        self.assertEqual(editor.chars[16][2:38], 'Current keyboard: "ru(phonetic)    "')
        self.assertEqual(editor.chars[6][5:11], "\u2590Q\u044f\u2590W\u0432", editor.text())  # я, в
        self.assertEqual(shifted.chars[6][5:11], "\u2590Q\u042f\u2590W\u0412", shifted.text())  # Я, В


if __name__ == "__main__":
    unittest.main()
