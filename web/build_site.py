#!/usr/bin/env python3
"""Writes the web page's static folder: the page, the js-dos player and the DOSBox engine
files it loads (from the node_modules folder that npm ci made from package-lock.json), and
vesk.jsdos, the bundle holding VESK.EXE and the dosbox.conf that starts the environment.

    build_site.py NODE_MODULES VESK.EXE OUT_DIR
"""
import os
import shutil
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
PLAYER = ["js-dos.js", "js-dos.css"]
# The DOSBox backend and the zip library the player unpacks bundles with.
ENGINE = ["emulators.js", "wdosbox.js", "wdosbox.wasm", "wlibzip.js", "wlibzip.wasm"]


def build(node_modules, exe, out):
    dist = os.path.join(node_modules, "js-dos", "dist")
    if not os.path.isdir(dist):
        sys.exit(f"{dist} is missing: npm ci has not installed js-dos")
    tmp = out + ".new"
    shutil.rmtree(tmp, ignore_errors=True)
    os.makedirs(os.path.join(tmp, "js-dos", "emulators"))
    shutil.copyfile(os.path.join(HERE, "index.html"), os.path.join(tmp, "index.html"))
    for name in PLAYER:
        shutil.copyfile(os.path.join(dist, name), os.path.join(tmp, "js-dos", name))
    for name in ENGINE:
        shutil.copyfile(os.path.join(dist, "emulators", name),
                        os.path.join(tmp, "js-dos", "emulators", name))
    with zipfile.ZipFile(os.path.join(tmp, "vesk.jsdos"), "w", zipfile.ZIP_DEFLATED) as z:
        z.write(os.path.join(HERE, "dosbox.conf"), ".jsdos/dosbox.conf")
        z.write(exe, "VESK.EXE")
    shutil.rmtree(out, ignore_errors=True)
    os.replace(tmp, out)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: build_site.py NODE_MODULES VESK.EXE OUT_DIR")
    build(*sys.argv[1:])
