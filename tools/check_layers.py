#!/usr/bin/env python3
"""Fails when a source file under src/ includes a header of a higher layer.

Layers, lowest first. Within a layer the folders are in order too: a folder may include its
own folder, the folders named before it in its layer and every layer below. Folders that
name each other are peers, written together as a tuple (one place in the order). A folder
that the table does not name is an error as well, so a new subsystem is placed in the order
before its first include is checked. docs/architecture.md explains the order.
"""
import re
import sys

from source_check import run, source_files

LAYERS = [
    ["platform"],
    [("library", "data")],  # peers: the record formats and the shipped data use each other
    ["resident", "install"],
    ["ui"],
    # The environment's subsystems: the font tools use the selectors' tables and the help
    # viewer; the Keyboard Editor's Test button opens a font tool.
    ["dostables", "macros", "help", "selectors", "fonttools", "kbdtools"],
    ["shell"],
    ["startup"],
]


def ranks(layers):
    """folder -> (layer, place in its layer), both from 0"""
    out = {}
    for n, layer in enumerate(layers):
        for place, entry in enumerate(layer):
            for folder in (entry if isinstance(entry, tuple) else (entry,)):
                out[folder] = (n, place)
    return out


RANK = ranks(LAYERS)


def where(folder):
    n, place = RANK[folder]
    if len(LAYERS[n]) == 1:
        return f"layer {n + 1}"
    return f"layer {n + 1}, place {place + 1}"


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]*"', re.M)


def check(src):
    faults = []
    for path, rel in source_files(src):
        own = rel.parts[0]
        if len(rel.parts) < 2 or own not in RANK:
            faults.append(f"{rel}: folder '{own}' is in no layer")
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for m in INCLUDE.finditer(text):
            target = m.group(1)
            line = text.count("\n", 0, m.start()) + 1
            if target not in RANK:
                faults.append(f"{rel}:{line}: includes from '{target}', which is in no layer")
            elif RANK[target] > RANK[own]:
                faults.append(f"{rel}:{line}: '{own}' ({where(own)}) includes "
                              f"'{m.group(0).split(chr(34))[1]}' of '{target}' ({where(target)})")
    return faults


if __name__ == "__main__":
    sys.exit(run(check, __doc__, "Includes against the layer order:", "layers hold"))
