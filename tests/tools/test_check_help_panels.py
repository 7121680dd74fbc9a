"""The help-panel check on small trees: records of panels that a definition carries pass;
a record of a panel no definition carries, or help sets that differ, fail and are named."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "tools" / "check_help_panels.py"
IDS = "enum PanelId : uint16_t {\n    MENU_BAR = 1,\n    FONT_EDITOR = 14,\n};\n"
MENU = "Panel menu_bar = {nullptr, 0, data::MENU_BAR};\n"


def run_check(sources, help_sets):
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        (root / "src/data").mkdir(parents=True)
        (root / "src/data/panel_ids.h").write_text(IDS)
        for name, text in sources.items():
            (root / "src" / name).parent.mkdir(parents=True, exist_ok=True)
            (root / "src" / name).write_text(text)
        paths = []
        for i, text in enumerate(help_sets):
            paths.append(root / f"help{i}.txt")
            paths[-1].write_text(text)
        return subprocess.run([sys.executable, str(CHECKER), "--src", str(root / "src"),
                               "--ids", str(root / "src/data/panel_ids.h")] + [str(p) for p in paths],
                              capture_output=True, text=True)


class HelpPanelCheck(unittest.TestCase):
    def test_cases(self):
        bar = "== MENU_BAR 0\nDriver.\n"
        editor = "== FONT_EDITOR any\nThe editor.\n"
        cases = [
            # (sources, help sets, passes, text the report must contain)
            ({"shell/menu_bar.cpp": MENU}, [bar, bar.replace("Driver", "Драйвер")], True, ""),
            ({"shell/menu_bar.cpp": MENU}, [bar + editor], False, "names FONT_EDITOR, which no panel"),
            # the table itself does not count as a use
            ({}, [bar], False, "names MENU_BAR"),
            ({"shell/menu_bar.cpp": MENU}, [bar, "== MENU_BAR 1\nExit.\n"], False, "same order"),
        ]
        for sources, sets, passes, text in cases:
            with self.subTest(sets=sets):
                r = run_check(sources, sets)
                self.assertEqual(r.returncode == 0, passes, r.stderr)
                self.assertIn(text, r.stderr)


if __name__ == "__main__":
    unittest.main()
