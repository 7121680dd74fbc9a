#!/usr/bin/env python3
"""The user guide's screen pictures (docs/pictures/screen-*.png), drawn by the headless run.

    guide_pictures.py --exe build/VESK.EXE --out build/pictures [--update docs/pictures]

Each picture is what `scripts/run.sh` shows for its command line and keys. The test
dos_guide_pictures draws them into the build folder and compares them with docs/pictures;
`cmake --build build --target guide_pictures` draws them and copies them there.
"""
import argparse
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
RUNNER = os.path.join(HERE, "..", "..", "scripts", "headless_run.py")

# (file name, keys, VESK's command line): in the order the user guide shows them.
PICTURES = [
    ("screen-start.png", "", []),
    ("screen-driver.png", "alt+d", []),
    ("screen-fonts.png", "alt+f", []),
    ("screen-font-editor.png", "alt+f,e", []),
    ("screen-keyboards.png", "alt+k", []),
    ("screen-keyboard-editor.png", "alt+k,e", []),
    ("screen-dos-tables.png", "alt+o", []),
    ("screen-setup.png", "alt+s", []),
    ("screen-help-menu.png", "alt+h", []),
    ("screen-exit.png", "alt+x", []),
    ("screen-usage.png", "", ["/x"]),
    ("screen-installed.png", "", ["/i"]),
]


def draw(exe, out, name, keys, args):
    """Draws one picture into out/name; returns the path."""
    path = os.path.join(out, name)
    cmd = [sys.executable, RUNNER, "--exe", exe, "--png", path, "--log", path + ".log"]
    if keys:
        cmd += ["--keys", keys]
    r = subprocess.run(cmd + args, capture_output=True, text=True, timeout=180)
    if r.returncode != 0:
        raise RuntimeError(f"{name}: the headless run failed:\n{r.stdout}{r.stderr}")
    return path


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--exe", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--update", help="copy the pictures into this folder")
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    for name, keys, args in PICTURES:
        path = draw(os.path.abspath(a.exe), a.out, name, keys, args)
        if a.update:
            shutil.copy(path, os.path.join(a.update, name))
            print(f"{os.path.join(a.update, name)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
