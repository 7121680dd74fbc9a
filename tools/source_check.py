"""What the checks of the source tree share: the command line (the tree, and a stamp file
written when the check passes) and the report of the faults found."""
import argparse
import pathlib
import sys


def source_files(src):
    """The C++ sources and headers below src, in name order, each with its path inside src."""
    for path in sorted(src.rglob("*")):
        if path.suffix in (".h", ".cpp") and path.is_file():
            yield path, path.relative_to(src)


def run(check, description, heading, stamp_text):
    """Runs check(src) on the tree named on the command line; returns the exit code."""
    ap = argparse.ArgumentParser(description=description)
    ap.add_argument("src", type=pathlib.Path, help="the source tree (src/)")
    ap.add_argument("--stamp", type=pathlib.Path, help="written when the check passes")
    args = ap.parse_args()
    faults = check(args.src)
    if faults:
        print(heading, file=sys.stderr)
        for f in faults:
            print("  " + f, file=sys.stderr)
        return 1
    if args.stamp:
        args.stamp.write_text(stamp_text + "\n")
    return 0
