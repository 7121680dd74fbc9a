#!/usr/bin/env python3
"""Builds the release files for DOS users: VESK.ZIP in the FreeDOS package layout and
VESK.IMG, a 1.44 MB FAT12 floppy image. Both hold the program, the manual in DOS text
(English in ASCII, Russian in code page 866, CRLF, at most 80 columns), the shipped fonts
as .FNT files, the shipped layouts as .KBD files and VESK.CPI (the fonts as a code-page
file, written by vesktool export-cpi). Names, dates and bytes are fixed, so two builds give
identical files: every date is the release date of src/data/version.h, 12:00 UTC.
"""
import argparse
import calendar
import os
import re
import struct
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import guide_text  # noqa: E402  (the user guide as the manual's text)

COLUMNS = 80
FONT, LAYOUT = 0x02, 0x01
VOLUME_LABEL, VOLUME_SERIAL = "VESK", "56455348"
NAME_83 = re.compile(r"^[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?$")


def fail(why):
    sys.exit(f"mkdist: {why}")


def version_of(header):
    text = open(header, encoding="utf-8").read()
    version = re.search(r'#define VESK_VERSION "([^"]+)"', text)
    date = re.search(r'#define VESK_RELEASE_DATE "(\d{4})-(\d\d)-(\d\d)"', text)
    if not version or not date:
        fail(f"{header}: no VESK_VERSION or VESK_RELEASE_DATE")
    return version.group(1), tuple(int(g) for g in date.groups())


def library_records(exe):
    """(kind, name, payload behind the name) of each library record, found through the image
    locator behind the MZ header: tag "VImg", data paragraph, initialised data paragraphs."""
    tag, data_para, init_paras = struct.unpack_from("<4sHH", exe, 34)
    if tag != b"VImg":
        fail("the program file has no image locator")
    pos = 32 + (data_para + init_paras) * 16
    out = []
    while pos + 2 <= len(exe):
        length = struct.unpack_from("<H", exe, pos)[0]
        if length == 0:
            return out
        kind, payload = exe[pos + 2], exe[pos + 3:pos + 3 + length]
        out.append((kind & 0x7F, payload[:16].decode("cp866").rstrip(" "), payload[16:]))
        pos += 3 + length
    fail("the library has no terminator")


def short_name(name, kind):
    """8.3 file name of a shipped object: the name behind "Vesk:" in letters and digits, fonts
    with VESK in front (VESK8X16.FNT), layouts cut to 8 (UKRAINIA.KBD)."""
    stem = re.sub(r"[^A-Za-z0-9]", "", name.split(":", 1)[-1]).upper()
    if kind == FONT:
        return ("VESK" + stem)[:8] + ".FNT"
    return stem[:8] + ".KBD"


def object_files(exe):
    files = {}
    for kind, name, body in library_records(exe):
        if kind not in (FONT, LAYOUT):
            continue
        data = body[2:] if kind == FONT else body  # a font's height word is no part of .fnt
        file = short_name(name, kind)
        if file in files:
            fail(f"two objects would be {file}")
        files[file] = data
    return files


def dos_text(path, encoding, version):
    """A UTF-8 text file as DOS text: CRLF, every line at most 80 columns, in `encoding`.
    A Markdown file (the user guide) is made plain text first."""
    text = open(path, encoding="utf-8").read()
    if path.endswith(".md"):
        text = guide_text.text_of(text, version)
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    for n, line in enumerate(lines, 1):
        if "\t" in line or "\r" in line:
            fail(f"{path}:{n}: tab or carriage return")
        if len(line.rstrip(" ")) != len(line):
            fail(f"{path}:{n}: blanks at the end of the line")
        if len(line) > COLUMNS:
            fail(f"{path}:{n}: {len(line)} columns, more than {COLUMNS}")
    try:
        return ("\r\n".join(lines) + "\r\n").encode(encoding)
    except UnicodeEncodeError as e:
        fail(f"{path}: a character that {encoding} lacks: {e}")


def lsm(version, date):
    fields = [
        ("Begin3", None),
        ("Title", "Vesk"),
        ("Version", version),
        ("Entered-date", "%04d-%02d-%02d" % date),
        ("Description", "Cyrillic screen and keyboard driver for EGA/VGA, with an editor; needs a 386"),
        ("Keywords", "cyrillic, russian, ukrainian, keyboard, font, driver, cp866"),
        ("Author", "The Vesk developers"),
        ("Maintained-by", "The Vesk developers"),
        ("Platforms", "DOS"),
        ("Copying-policy", "Freeware, free to use and share"),
        ("End", None),
    ]
    text = "".join(k + "\r\n" if v is None else f"{k + ':':<16}{v}\r\n" for k, v in fields)
    return text.encode("ascii")


def write_zip(path, entries, date):
    """Deflated entries in name order, MS-DOS made, each with the release date and the
    archive attribute; no directory entries."""
    tmp = path + ".tmp"
    with zipfile.ZipFile(tmp, "w") as z:
        for name in sorted(entries):
            info = zipfile.ZipInfo(name, date_time=date + (12, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0
            info.external_attr = 0x20
            z.writestr(info, entries[name], compresslevel=9)
    os.replace(tmp, path)


def write_image(path, files, date, work):
    """mformat and mcopy with a fixed serial and every file's time set to the release date
    (mcopy -m keeps it; TZ=UTC so the DOS time is that time on every machine)."""
    stamp = calendar.timegm(date + (12, 0, 0))
    env = dict(os.environ, TZ="UTC", SOURCE_DATE_EPOCH=str(stamp), MTOOLS_SKIP_CHECK="1")
    tmp = path + ".tmp"
    if os.path.exists(tmp):
        os.remove(tmp)
    subprocess.run(["mformat", "-C", "-f", "1440", "-v", VOLUME_LABEL, "-N", VOLUME_SERIAL, "-i", tmp, "::"],
                   env=env, check=True)
    sources = []
    for name in sorted(files):
        src = os.path.join(work, name)
        with open(src, "wb") as f:
            f.write(files[name])
        os.utime(src, (stamp, stamp))
        sources.append(src)
    subprocess.run(["mcopy", "-m", "-i", tmp] + sources + ["::/"], env=env, check=True)
    os.replace(tmp, path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--exe", required=True)
    ap.add_argument("--vesktool", required=True)
    ap.add_argument("--version-header", required=True)
    ap.add_argument("--manual-en", required=True, help="the English manual: the user guide (.md) or text")
    ap.add_argument("--manual-ru", required=True)
    ap.add_argument("--out", required=True, help="folder for VESK.ZIP and VESK.IMG")
    a = ap.parse_args()

    version, date = version_of(a.version_header)
    exe = open(a.exe, "rb").read()
    docs = {"VESK.TXT": dos_text(a.manual_en, "ascii", version),
            "VESKRU.TXT": dos_text(a.manual_ru, "cp866", version)}
    docs.update(object_files(exe))
    os.makedirs(a.out, exist_ok=True)
    with tempfile.TemporaryDirectory(dir=a.out) as work:
        cpi = os.path.join(work, "VESK.CPI")
        subprocess.run([a.vesktool, "export-cpi", a.exe, cpi], check=True, stdout=subprocess.DEVNULL)
        docs["VESK.CPI"] = open(cpi, "rb").read()
        os.remove(cpi)
        for name in list(docs) + ["VESK.EXE", "VESK.LSM"]:
            if not NAME_83.match(name):
                fail(f"{name} is no 8.3 name")

        entries = {"APPINFO/VESK.LSM": lsm(version, date), "BIN/VESK.EXE": exe}
        entries.update({"DOC/VESK/" + n: d for n, d in docs.items()})
        write_zip(os.path.join(a.out, "VESK.ZIP"), entries, date)
        write_image(os.path.join(a.out, "VESK.IMG"), dict(docs, **{"VESK.EXE": exe}), date, work)


if __name__ == "__main__":
    main()
