#!/usr/bin/env python3
"""The user guide's screen pictures in docs/pictures are the ones the headless run of the
built VESK.EXE draws."""
import filecmp
import os
import re
import tempfile
import unittest

from dosbox import require_vesk
import guide_pictures
from machines import DOSBOX, on_machines

HERE = os.path.dirname(os.path.abspath(__file__))
SHOWN = os.path.join(HERE, "..", "..", "docs", "pictures")


@on_machines(DOSBOX)  # the headless run is DOSBox 0.74's, as scripts/run.sh uses it
class GuidePictures(unittest.TestCase):
    def test_the_guide_shows_every_picture_the_run_draws_and_no_other(self):
        with open(os.path.join(HERE, "..", "..", "docs", "user-guide.md"), encoding="utf-8") as f:
            shown = re.findall(r"!\[[^\]]*\]\(pictures/([^)]+)\)", f.read())
        self.assertEqual(sorted(shown), sorted(name for name, _, _ in guide_pictures.PICTURES))

    def test_every_picture_of_the_guide_is_the_one_the_run_draws(self):
        exe = require_vesk()
        out = os.environ.get("VESK_PICTURES_DIR") or tempfile.mkdtemp()
        os.makedirs(out, exist_ok=True)
        for name, keys, args in guide_pictures.PICTURES:
            with self.subTest(name):
                drawn = guide_pictures.draw(exe, out, name, keys, args)
                shown = os.path.join(SHOWN, name)
                self.assertTrue(os.path.exists(shown), f"{shown} is missing")
                self.assertTrue(filecmp.cmp(drawn, shown, shallow=False),
                                f"{shown} is not the picture the run drew ({drawn}); refresh it "
                                "with: cmake --build build --target guide_pictures")


if __name__ == "__main__":
    unittest.main()
