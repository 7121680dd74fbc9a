#!/usr/bin/env python3
"""The user guide (docs/user-guide.md) as the plain text of the DOS manual, VESK.TXT.

    guide_text.py --version 1.37 docs/user-guide.md > VESK.TXT   (UTF-8, LF; mkdist makes it DOS text)

The title becomes "VESK <version> - ..." underlined with '='; a "## " heading a line
underlined with '-' behind two blank lines; paragraphs and list items are filled to 78
columns; a block indented by four blanks is kept as it is, indented by two. Pictures,
links' targets, backticks, emphasis and comments (the figure names) are left out, and so
is a paragraph that begins with the comment <!-- not in the DOS manual -->.
"""
import argparse
import re
import sys
import textwrap

WIDTH = 78
TITLE = "VESK {version} - Cyrillic screen and keyboard driver for MS-DOS"
GUIDE_ONLY = "<!-- not in the DOS manual -->"


def inline(text):
    text = re.sub(r"<!--.*?-->", "", text)
    text = re.sub(r"!\[[^\]]*\]\([^)]*\)", "", text)
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"\*\*([^*]+)\*\*", r"\1", text)
    return text.replace("`", "")


def blocks(md):
    """(kind, lines) of the guide: 'code' for four-blank indented runs, else 'text'."""
    out, cur, kind = [], [], None
    for line in md.split("\n"):
        if not line.strip():
            if cur:
                out.append((kind, cur))
            cur, kind = [], None
            continue
        k = "code" if line.startswith("    ") and kind != "text" else "text"
        if kind and k != kind:
            out.append((kind, cur))
            cur = []
        kind = k
        cur.append(line)
    if cur:
        out.append((kind, cur))
    return out


def text_of(md, version):
    lines = []
    for kind, block in blocks(md):
        if kind == "code":
            lines += ["  " + l[4:].rstrip() for l in block] + [""]
            continue
        first = block[0]
        if first.startswith(GUIDE_ONLY):
            continue
        if first.startswith("# "):
            title = TITLE.format(version=version)
            lines += [title, "=" * len(title), ""]
            continue
        if first.startswith("## "):
            head = inline(first[3:]).strip()
            while lines and not lines[-1]:
                lines.pop()
            lines += ["", "", head, "-" * len(head), ""]
            continue
        items, item = [], None
        for l in block:  # list items start with "- ", continuation lines are indented
            if l.startswith("- "):
                item = [l[2:]]
                items.append(("- ", item))
            elif item is not None and l.startswith("  "):
                item.append(l.strip())
            else:
                item = None
                items.append(("", [l]))
        merged = []
        for bullet, parts in items:  # a paragraph's lines belong together
            if not bullet and merged and not merged[-1][0]:
                merged[-1][1].extend(parts)
            else:
                merged.append((bullet, list(parts)))
        for bullet, parts in merged:
            words = inline(" ".join(p.strip() for p in parts)).strip()
            if not words:  # a picture alone
                continue
            lines += textwrap.wrap(words, WIDTH, initial_indent=bullet, subsequent_indent=" " * len(bullet),
                                   break_long_words=False, break_on_hyphens=False)
        if lines and lines[-1]:
            lines.append("")
    while lines and not lines[-1]:
        lines.pop()
    return "\n".join(l.rstrip() for l in lines) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--version", required=True)
    ap.add_argument("guide")
    a = ap.parse_args()
    with open(a.guide, encoding="utf-8") as f:
        sys.stdout.write(text_of(f.read(), a.version))
    return 0


if __name__ == "__main__":
    sys.exit(main())
