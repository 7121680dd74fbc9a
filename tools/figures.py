#!/usr/bin/env python3
"""The figures the documents quote: docs/figures.txt, and the check that documents match it.

docs/figures.txt holds one figure a line, `name = value`, the value as the documents print
it ("52,816"). The size report writes the `size.` figures, the benchmarks the `bench.`
ones; nothing else writes the file. A document quotes a figure by writing its value
followed at once by the figure's name in a comment, `52,816<!-- size.code_segment -->`
(invisible where the Markdown is shown). `check` fails on a quoted value that differs from
the file, on a name the file lacks, and on size figures of the file that differ from the
current build's; `update` rewrites the quoted values from the file.

    figures.py check  --figures docs/figures.txt [--current FILE] DOC...
    figures.py update --figures docs/figures.txt [--current FILE] DOC...

--current names the figures of the current build (the size report's --figures output); with
`update` they are merged into the figures file first.
"""
import argparse
import re
import sys

# A quoted figure: the value (digits, letters, commas and points) right before the comment.
QUOTE = re.compile(r"([\w,.]*\w)<!-- ?([a-z][a-z0-9_.]*) ?-->")
LINE = re.compile(r"^([a-z][a-z0-9_.]*) = (.*)$")
HEADER = ("# The figures the documents quote (tools/figures.py): written by the size report and\n"
          "# the benchmarks, never by hand. `cmake --build build --target figures` rewrites the\n"
          "# size figures and the documents' quotes.\n")


def read(path):
    figures = {}
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            m = LINE.match(line)
            if not m:
                raise ValueError(f"{path}:{n}: not `name = value`: {line!r}")
            figures[m.group(1)] = m.group(2)
    return figures


def write(path, figures):
    with open(path, "w", encoding="utf-8") as f:
        f.write(HEADER)
        for name in sorted(figures):
            f.write(f"{name} = {figures[name]}\n")


def merge(path, new):
    """Puts the figures `new` into the file at `path` (created when missing), keeping the rest."""
    try:
        figures = read(path)
    except FileNotFoundError:
        figures = {}
    figures.update(new)
    write(path, figures)


def quotes(text):
    """(line number, value, name) of every figure a document quotes."""
    out = []
    for n, line in enumerate(text.split("\n"), 1):
        for m in QUOTE.finditer(line):
            out.append((n, m.group(1), m.group(2)))
    return out


def check(figures, docs, current=None):
    """The complaints, one a string; none when every quote and size figure is current."""
    bad = []
    for name, value in sorted((current or {}).items()):
        if figures.get(name) != value:
            bad.append(f"figures file: {name} is {figures.get(name)!r}, the current build gives {value!r}")
    for path in docs:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for n, value, name in quotes(text):
            if name not in figures:
                bad.append(f"{path}:{n}: quotes {name}, which the figures file does not hold")
            elif figures[name] != value:
                bad.append(f"{path}:{n}: quotes {name} as {value}, the figures file has {figures[name]}")
    return bad


def update(figures, docs):
    """Rewrites the quoted values of the documents; returns the documents changed."""
    changed = []
    for path in docs:
        with open(path, encoding="utf-8") as f:
            text = f.read()

        def quoted(m):
            name = m.group(2)
            return figures.get(name, m.group(1)) + m.group(0)[len(m.group(1)):]
        new = QUOTE.sub(quoted, text)
        if new != text:
            with open(path, "w", encoding="utf-8") as f:
                f.write(new)
            changed.append(path)
    return changed


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("action", choices=("check", "update"))
    ap.add_argument("--figures", required=True)
    ap.add_argument("--current", help="the current build's figures")
    ap.add_argument("docs", nargs="+")
    a = ap.parse_args(argv)
    current = read(a.current) if a.current else None
    if a.action == "update":
        if current:
            merge(a.figures, current)
        for path in update(read(a.figures), a.docs):
            print(f"updated {path}")
        return 0
    bad = check(read(a.figures), a.docs, current)
    for line in bad:
        print(line, file=sys.stderr)
    if bad:
        print("The documents quote figures that are not the current ones; "
              "`cmake --build build --target figures` rewrites them.", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
