"""The layer check on small source trees: downward includes, includes of a folder placed
before in the same layer and includes between peers pass; an upward include, one against
the order inside a layer, or a folder outside the order fails and is named. The project's
own tree passes."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "tools" / "check_layers.py"


def run_check(files):
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp)
        for name, text in files.items():
            (src / name).parent.mkdir(parents=True, exist_ok=True)
            (src / name).write_text(text)
        return subprocess.run([sys.executable, str(CHECKER), str(src)], capture_output=True, text=True)


class LayerCheck(unittest.TestCase):
    def test_cases(self):
        cases = [
            # (files, passes, text the report must contain)
            ({"ui/a.cpp": '#include "platform/platform.h"\n#include "ui/screen.h"\n'}, True, ""),
            ({"fonttools/a.cpp": '#include "selectors/selector.h"\n'}, True, ""),
            ({"startup/a.cpp": '#include "shell/shell.h"\n#include <stdint.h>\n'}, True, ""),
            ({"kbdtools/a.cpp": '#include "fonttools/font_test.h"\n#include "selectors/selector.h"\n'}, True, ""),
            ({"shell/t.cpp": '#include "kbdtools/state_window.h"\n#include "selectors/tool_links.h"\n'}, True, ""),
            ({"library/a.cpp": '#include "data/settings_block.h"\n',
              "data/b.h": '#include "library/format.h"\n'}, True, ""),
            ({"selectors/tool_links.cpp": '#include "selectors/tool_links.h"\n#include "fonttools/font_tools.h"\n'},
             False, "selectors/tool_links.cpp:2: 'selectors' (layer 5, place 4) includes 'fonttools/font_tools.h' "
                    "of 'fonttools' (layer 5, place 5)"),
            ({"help/h.cpp": '#include "macros/macro_keys.h"\n', "macros/m.cpp": '#include "help/help_viewer.h"\n'},
             False, "macros/m.cpp:1: 'macros' (layer 5, place 2) includes 'help/help_viewer.h'"),
            ({"resident/r.cpp": '#include "install/install.h"\n'}, False, "resident/r.cpp:1: 'resident' (layer 3, place 1)"),
            ({"ui/menu.cpp": '// x\n#include "shell/shell.h"\n'}, False, "ui/menu.cpp:2: 'ui' (layer 4) includes 'shell/shell.h'"),
            ({"install/i.cpp": '#  include "startup/startup.h"\n'}, False, "install/i.cpp:1:"),
            ({"platform/dos/p.cpp": '#include "library/store.h"\n'}, False, "platform/dos/p.cpp:1:"),
            ({"newthing/n.cpp": '#include "ui/panel.h"\n'}, False, "folder 'newthing' is in no layer"),
            ({"ui/u.cpp": '#include "config/options.h"\n'}, False, "'config', which is in no layer"),
        ]
        for files, passes, text in cases:
            with self.subTest(files=files):
                r = run_check(files)
                self.assertEqual(r.returncode == 0, passes, r.stderr)
                self.assertIn(text, r.stderr)

    def test_the_source_tree_holds(self):
        src = pathlib.Path(__file__).resolve().parents[2] / "src"
        r = subprocess.run([sys.executable, str(CHECKER), str(src)], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)


if __name__ == "__main__":
    unittest.main()
