"""Headless DOSBox runner, screen dumps and expected-screen comparison for the DOS tests."""

import atexit
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import machines
from deadline import Deadline

HERE = os.path.dirname(os.path.abspath(__file__))
PROBE_SOURCES = os.path.join(HERE, "probes")

ROWS, COLS = 25, 80
SCREEN_BYTES = ROWS * COLS * 2
BDA_BYTES = 256
DUMP_BYTES = SCREEN_BYTES + BDA_BYTES


class DosError(Exception):
    """DOSBox could not be run, or the run did not finish in time."""


# --------------------------------------------------------------------------------------
# Probe programs

_built_probes = None


def probes_dir():
    """Directory holding the assembled probes (*.COM).

    DOS_PROBES_DIR (set by ctest) wins; otherwise the probes are assembled with nasm
    once per process into a private temporary directory, so a test file can also be
    run directly with python3.
    """
    global _built_probes
    env = os.environ.get("DOS_PROBES_DIR")
    if env:
        if not os.path.isdir(env):
            raise DosError(f"DOS_PROBES_DIR={env} does not exist (build target dos_probes)")
        return env
    if _built_probes is None:
        out = tempfile.mkdtemp(prefix="vesk-probes-")
        atexit.register(shutil.rmtree, out, True)
        for name in sorted(os.listdir(PROBE_SOURCES)):
            if name.endswith(".asm"):
                com = os.path.join(out, name[:-4].upper() + ".COM")
                subprocess.run(["nasm", "-f", "bin", "-i", PROBE_SOURCES + os.sep, "-o", com,
                                os.path.join(PROBE_SOURCES, name)], check=True)
        _built_probes = out
    return _built_probes


def probe_files():
    """name -> host path of every probe program."""
    d = probes_dir()
    return {n.upper(): os.path.join(d, n) for n in os.listdir(d) if n.upper().endswith(".COM")}


def vesk_exe():
    """Host path of the built VESK.EXE, or None when it has not been built."""
    path = os.environ.get("VESK_EXE")
    return path if path and os.path.isfile(path) else None


def require_vesk():
    """Host path of VESK.EXE; skips the calling test when it does not exist yet."""
    path = vesk_exe()
    if path is None:
        raise unittest.SkipTest(f"VESK.EXE not built (VESK_EXE={os.environ.get('VESK_EXE')!r})")
    return path


# --------------------------------------------------------------------------------------
# Configuration and runs

def make_conf(mount_dir, commands, machine="svga_s3", memsize=16, umb=True, ems=False,
              xms=True, core="normal", cycles="max", cls=True, conf=None, last="exit"):
    """Text of a dosbox.conf that mounts mount_dir as C: and runs commands, then `last`.

    "@echo off" comes first: with echo on the shell prints the prompt and the command
    before each batch line and a line break after it; with echo off it prints nothing
    between lines, so a screen dump taken by the next line shows what the previous
    command left. The commands are lines of a batch file: % is special there.
    cls clears DOSBox's banner and the mount message (which holds the temporary path)
    so every run starts from the same screen: blank, attribute 07h, cursor at 0, 0.
    conf: {section: {key: value}} overrides or additions to the generated sections.
    """
    if " " in mount_dir:
        raise DosError(f"mount directory must not contain blanks: {mount_dir}")
    for c in commands:
        if "\n" in c or "\r" in c:
            raise DosError(f"one command per line: {c!r}")
    yes = lambda b: "true" if b else "false"
    sections = {
        "sdl": {"output": "surface", "fullscreen": "false", "autolock": "false"},
        "dosbox": {"machine": machine, "memsize": str(memsize)},
        "render": {"frameskip": "0"},
        "cpu": {"core": core, "cycles": str(cycles)},
        "mixer": {"nosound": "true"},
        "midi": {"mpu401": "none"},
        "dos": {"umb": yes(umb), "ems": yes(ems), "xms": yes(xms),
                "keyboardlayout": "none"},
    }
    for sec, kv in (conf or {}).items():
        sections.setdefault(sec, {}).update({k: str(v) for k, v in kv.items()})
    lines = []
    for sec, kv in sections.items():
        lines.append(f"[{sec}]")
        lines += [f"{k}={v}" for k, v in kv.items()]
        lines.append("")
    lines.append("[autoexec]")
    lines += ["@echo off", f"mount c {mount_dir}", "c:"]
    if cls:
        lines.append("cls")
    lines += list(commands)
    lines.append(last)
    return "\n".join(lines) + "\n"


def write_conf(path, text):
    # DOSBox reads the file as bytes: code page 866 lets commands carry Cyrillic text.
    with open(path, "w", encoding="cp866") as f:
        f.write(text)


def populate_drive(cdir, files):
    """Puts the probes and files ({DOS name: bytes or host path}) into directory cdir."""
    for name, src in probe_files().items():
        shutil.copyfile(src, os.path.join(cdir, name))
    for name, content in (files or {}).items():
        dest = os.path.join(cdir, *name.replace("\\", "/").split("/"))
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        if isinstance(content, (bytes, bytearray)):
            with open(dest, "wb") as f:
                f.write(content)
        else:
            shutil.copyfile(os.fspath(content), dest)


def snapshot_drive(cdir):
    """{upper-case DOS path with backslashes: bytes} of everything under cdir."""
    out = {}
    for top, _dirs, names in os.walk(cdir):
        for n in names:
            p = os.path.join(top, n)
            rel = os.path.relpath(p, cdir).replace(os.sep, "\\").upper()
            with open(p, "rb") as f:
                out[rel] = f.read()
    return out


class DosResult:
    """Outcome of one DOSBox run: the files on C: afterwards and DOSBox's log."""

    def __init__(self, files, inputs, log, elapsed, conf_text, dumps=()):
        self.files = files          # {"NAME.EXT" or "DIR\\NAME.EXT": bytes}
        self.inputs = inputs        # the same for what was put on C: before the run
        self.log = log              # DOSBox's stdout and stderr
        self.elapsed = elapsed      # wall-clock seconds
        self.conf = conf_text
        self.dump_names = list(dumps)

    @staticmethod
    def _key(name):
        return name.replace("/", "\\").upper()

    def has_file(self, name):
        return self._key(name) in self.files

    def file(self, name):
        """Contents of a file on C: after the run (name case-insensitive, / or \\)."""
        key = self._key(name)
        if key not in self.files:
            raise AssertionError(
                f"DOS side did not write {name}; C: holds {sorted(self.written())}\n"
                f"--- dosbox.conf ---\n{self.conf}")
        return self.files[key]

    def written(self):
        """Names of files that are new or changed compared with what was put on C:."""
        return {k for k, v in self.files.items() if self.inputs.get(k) != v}

    def screen(self, name=None):
        """Screen parsed from the dump file name (default: the last dump of run_and_dump)."""
        if name is None:
            if not self.dump_names:
                raise AssertionError("no screen dump was taken in this run")
            name = self.dump_names[-1]
        return Screen(self.file(name))

    @property
    def screens(self):
        """Screens dumped after each command by run_and_dump, in command order."""
        return [self.screen(n) for n in self.dump_names]


def dosbox_env(home, headless=True, display=None):
    env = dict(os.environ)
    env["HOME"] = home
    env["SDL_AUDIODRIVER"] = "dummy"
    if headless:
        env["SDL_VIDEODRIVER"] = "dummy"
        env.pop("DISPLAY", None)
    else:
        env.pop("SDL_VIDEODRIVER", None)
        env["DISPLAY"] = display
    return env


def die_with_parent():
    """preexec_fn: the child is killed when the test process dies (e.g. a ctest TIMEOUT)."""
    try:
        import ctypes
        ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    except OSError:
        pass


def stop_process(proc, sig=signal.SIGKILL):
    """Ends a process started with start_new_session=True, with its children."""
    if proc.poll() is None:
        try:
            os.killpg(proc.pid, sig)
            proc.wait(timeout=3)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    proc.wait()


def _unprivileged(root):
    """Command prefix that runs DOSBox as an ordinary user when the tests run as root (root
    may write any host file, so DOSBox would never see one it cannot write); the run's
    directories are opened to that user."""
    if os.geteuid() != 0:
        return []
    for top, dirs, names in os.walk(root):
        os.chmod(top, 0o777)
        for n in names:
            p = os.path.join(top, n)
            os.chmod(p, os.stat(p).st_mode | 0o666)
    return ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]


def run_dos(commands, files=None, machine="svga_s3", memsize=16, umb=True, ems=False,
            xms=True, core="normal", cycles="max", timeout=60, cls=True, conf=None,
            host_read_only=(), _dumps=(), deadline=None):
    """Runs DOS commands in a fresh headless DOSBox with a temporary directory as C:.

    files: {DOS name: bytes or host path} put on C: next to the probes (*.COM).
    host_read_only: names of files on C: that the host makes read-only (DOSBox then cannot
    open them for writing, although it reports them with normal attributes).
    Returns a DosResult; raises DosError when DOSBox does not exit within timeout
    seconds (scaled, see deadline.py; deadline: a Deadline to use instead, for several runs
    under one limit). DOSBox's exit status is always 0, so judge a run by the files it wrote.
    Set VESK_KEEP_DOS=1 to keep the temporary directory for inspection.
    The run is on the machine the running test class names (see machines.py).
    """
    if machines.current() == machines.DOSBOX_X:
        import dosboxx
        if host_read_only:
            # DOSBox-X's drive is the emulator's own in-memory file system.
            raise DosError("host_read_only needs DOSBox 0.74")
        return dosboxx.run_dos(commands, files=files, machine=machine, memsize=memsize, umb=umb,
                               ems=ems, xms=xms, core=core, cycles=cycles, timeout=timeout,
                               cls=cls, conf=conf, _dumps=_dumps, deadline=deadline)
    deadline = deadline or Deadline(timeout, "DOSBox run")
    root = tempfile.mkdtemp(prefix="vesk-dos-")
    keep = os.environ.get("VESK_KEEP_DOS") == "1"
    try:
        cdir = os.path.join(root, "c")
        home = os.path.join(root, "home")
        os.makedirs(cdir)
        os.makedirs(home)
        populate_drive(cdir, files)
        inputs = snapshot_drive(cdir)
        conf_text = make_conf(cdir, commands, machine=machine, memsize=memsize, umb=umb,
                              ems=ems, xms=xms, core=core, cycles=cycles, cls=cls, conf=conf)
        conf_path = os.path.join(root, "dosbox.conf")
        write_conf(conf_path, conf_text)
        log_path = os.path.join(root, "dosbox.log")
        prefix = _unprivileged(root) if host_read_only else []
        for name in host_read_only:
            os.chmod(os.path.join(cdir, *name.replace("\\", "/").split("/")), 0o444)
        start = time.monotonic()
        with open(log_path, "wb") as log:
            proc = subprocess.Popen(prefix + ["dosbox", "-conf", conf_path, "-noconsole"],
                                    cwd=root, env=dosbox_env(home), stdin=subprocess.DEVNULL,
                                    stdout=log, stderr=subprocess.STDOUT,
                                    start_new_session=True, preexec_fn=die_with_parent)
            try:
                proc.wait(timeout=max(deadline.left(), 0))
            except subprocess.TimeoutExpired:
                stop_process(proc)
                with open(log_path, "rb") as f:
                    text = f.read().decode(errors="replace")
                raise DosError(f"DOSBox did not exit within {deadline.limit_text()}\n"
                               f"--- dosbox.conf ---\n{conf_text}--- log ---\n{text}")
        elapsed = time.monotonic() - start
        with open(log_path, "rb") as f:
            text = f.read().decode(errors="replace")
        return DosResult(snapshot_drive(cdir), inputs, text, elapsed, conf_text, _dumps)
    finally:
        if keep:
            print(f"kept DOSBox directory {root}")
        else:
            shutil.rmtree(root, ignore_errors=True)


def run_and_dump(commands, **kwargs):
    """run_dos with a screen dump after every command.

    result.screens[i] is the screen as command i left it, result.screen() the last.
    """
    if isinstance(commands, str):
        commands = [commands]
    script, dumps = [], []
    for i, c in enumerate(commands):
        name = f"SCR{i:05d}.BIN"
        script += [c, f"SCRDUMP {name}"]
        dumps.append(name)
    return run_dos(script, _dumps=dumps, **kwargs)


# --------------------------------------------------------------------------------------
# Screens

def _cell_table():
    # Code page 866, with the IBM glyphs for 00h-1Fh and 7Fh so control codes written
    # to the screen stay visible and every byte has its own character; 00h is shown as
    # U+2400 because the IBM glyph for it is a blank.
    low = "\u2400☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
    chars = list(low) + [chr(c) for c in range(0x20, 0x7F)] + ["⌂"]
    chars += list(bytes(range(0x80, 0x100)).decode("cp866"))
    assert len(chars) == 256 and len(set(chars)) == 256
    return chars


CELL_CHARS = _cell_table()
CELL_BYTES = {c: i for i, c in enumerate(CELL_CHARS)}


def decode_cells(data):
    """Bytes as shown on a code page 866 screen (one character per byte)."""
    return "".join(CELL_CHARS[b] for b in data)


def encode_cells(text):
    """Inverse of decode_cells."""
    try:
        return bytes(CELL_BYTES[c] for c in text)
    except KeyError as e:
        raise ValueError(f"character {e.args[0]!r} has no code page 866 cell") from None


class Screen:
    """An 80x25 text screen: characters, attributes and, from a dump, BIOS video state.

    chars: 25 strings of 80 characters (see decode_cells); attrs: 25 lists of 80 ints.
    cursor: (row, column) of the active page; page: active page; mode: video mode.
    A screen built from expected text has cursor/mode None unless the text gives them,
    and then they are not compared.
    """

    def __init__(self, dump=None, chars=None, attrs=None, cursor=None, mode=None, page=None):
        self.bda = None
        if dump is not None:
            if len(dump) < DUMP_BYTES:
                raise ValueError(f"screen dump has {len(dump)} bytes, expected {DUMP_BYTES}")
            cells, self.bda = bytes(dump[:SCREEN_BYTES]), bytes(dump[SCREEN_BYTES:DUMP_BYTES])
            chars = [decode_cells(cells[r * 160:(r + 1) * 160:2]) for r in range(ROWS)]
            attrs = [list(cells[r * 160 + 1:(r + 1) * 160:2]) for r in range(ROWS)]
            page = self.bda[0x62]
            col, row = self.bda[0x50 + 2 * (page & 7)], self.bda[0x51 + 2 * (page & 7)]
            cursor = (row, col)
            mode = self.bda[0x49]
        self.chars = chars if chars is not None else [" " * COLS] * ROWS
        self.attrs = attrs if attrs is not None else [[0x07] * COLS for _ in range(ROWS)]
        if len(self.chars) != ROWS or any(len(r) != COLS for r in self.chars):
            raise ValueError("a screen has 25 rows of 80 characters")
        if len(self.attrs) != ROWS or any(len(r) != COLS for r in self.attrs):
            raise ValueError("a screen has 25 rows of 80 attributes")
        self.cursor, self.mode, self.page = cursor, mode, page

    # --- access -------------------------------------------------------------------
    def cell(self, row, col):
        """(character, attribute) at row, col."""
        return self.chars[row][col], self.attrs[row][col]

    def cell_bytes(self):
        """The 4000 bytes as in video memory: character, attribute, ..."""
        out = bytearray()
        for r in range(ROWS):
            for ch, a in zip(encode_cells(self.chars[r]), self.attrs[r]):
                out += bytes((ch, a))
        return bytes(out)

    def find(self, text):
        """(row, col) of the first occurrence of text within one row, or None."""
        for r, line in enumerate(self.chars):
            c = line.find(text)
            if c >= 0:
                return r, c
        return None

    def text(self):
        """The characters as 25 lines, trailing blanks removed."""
        return "\n".join(line.rstrip(" ") for line in self.chars)

    def bda_word(self, offset):
        return self.bda[offset] | self.bda[offset + 1] << 8

    # --- expected-screen text form -------------------------------------------------
    def to_text(self):
        """The expected-screen form (see from_text); from_text(to_text()) == self."""
        out = []
        if self.cursor is not None:
            out.append(f"cursor {self.cursor[0]} {self.cursor[1]}")
        if self.mode is not None:
            out.append(f"mode {self.mode:02X}")
        out.append("[chars]")
        out += [line.rstrip(" ") for line in self.chars]
        out.append("[attrs]")
        out += [_attr_runs(row) for row in self.attrs]
        return "\n".join(out) + "\n"

    @classmethod
    def from_text(cls, text):
        """Parses an expected screen:

            # comment lines and blank lines before [chars] are ignored
            cursor ROW COL      (optional: compared when present)
            mode HH             (optional, hex)
            [chars]
            25 lines of up to 80 characters, taken verbatim, padded with blanks
            [attrs]             (optional: all 07 when absent)
            25 lines of hex tokens, HH for one cell or HH*N for N cells, 80 per line

        Characters are code page 866 as decode_cells shows them.
        """
        lines = text.split("\n")
        cursor = mode = None
        i = 0
        while i < len(lines) and lines[i].strip() != "[chars]":
            s = lines[i].strip()
            if s.startswith("cursor"):
                _, r, c = s.split()
                cursor = (int(r), int(c))
            elif s.startswith("mode"):
                mode = int(s.split()[1], 16)
            elif s and not s.startswith("#"):
                raise ValueError(f"unexpected line {i + 1} before [chars]: {lines[i]!r}")
            i += 1
        if i + 1 + ROWS > len(lines):
            raise ValueError("expected [chars] followed by 25 lines")
        rows = lines[i + 1:i + 1 + ROWS]
        for n, r in enumerate(rows):
            if len(r) > COLS:
                raise ValueError(f"chars row {n} is {len(r)} characters long")
            encode_cells(r)
        chars = [r.ljust(COLS) for r in rows]
        i += 1 + ROWS
        attrs = None
        rest = [l for l in lines[i:]]
        while rest and not rest[0].strip():
            rest.pop(0)
        if rest:
            if rest[0].strip() != "[attrs]":
                raise ValueError(f"expected [attrs] after the 25 chars rows, got {rest[0]!r}")
            if len(rest) < 1 + ROWS:
                raise ValueError("[attrs] needs 25 lines")
            attrs = [_parse_attr_runs(l, n) for n, l in enumerate(rest[1:1 + ROWS])]
            if any(l.strip() for l in rest[1 + ROWS:]):
                raise ValueError("text after the 25 [attrs] lines")
        return cls(chars=chars, attrs=attrs, cursor=cursor, mode=mode)

    @classmethod
    def load(cls, path):
        with open(path, encoding="utf-8") as f:
            return cls.from_text(f.read())

    def __eq__(self, other):
        return isinstance(other, Screen) and not screen_diff(self, other) \
            and not screen_diff(other, self)

    def __repr__(self):
        return f"<Screen cursor={self.cursor} mode={self.mode}>"


def _attr_runs(row):
    out, i = [], 0
    while i < len(row):
        j = i
        while j < len(row) and row[j] == row[i]:
            j += 1
        out.append(f"{row[i]:02X}" if j - i == 1 else f"{row[i]:02X}*{j - i}")
        i = j
    return " ".join(out)


def _parse_attr_runs(line, rowno):
    out = []
    for tok in line.split():
        value, _, count = tok.partition("*")
        try:
            v, n = int(value, 16), int(count) if count else 1
        except ValueError:
            raise ValueError(f"attrs row {rowno}: bad token {tok!r}") from None
        if not 0 <= v <= 0xFF or n < 1:
            raise ValueError(f"attrs row {rowno}: bad token {tok!r}")
        out += [v] * n
    if len(out) != COLS:
        raise ValueError(f"attrs row {rowno} has {len(out)} cells, expected {COLS}")
    return out


def screen_diff(actual, expected, rows=None):
    """Readable description of how actual differs from expected ('' when it matches).

    rows: only compare these rows. Cursor and mode are compared when expected has them.
    """
    out = []
    if expected.cursor is not None and actual.cursor != expected.cursor:
        out.append(f"cursor: expected row/col {expected.cursor}, got {actual.cursor}")
    if expected.mode is not None and actual.mode != expected.mode:
        out.append(f"video mode: expected {expected.mode:02X}h, got "
                   f"{'?' if actual.mode is None else format(actual.mode, '02X')}h")
    for r in (range(ROWS) if rows is None else rows):
        ec, ac = expected.chars[r], actual.chars[r]
        ea, aa = expected.attrs[r], actual.attrs[r]
        bad = [c for c in range(COLS) if ec[c] != ac[c] or ea[c] != aa[c]]
        if not bad:
            continue
        marks = "".join("^" if c in bad else " " for c in range(COLS)).rstrip()
        out.append(f"row {r:2d}, columns {_spans(bad)}:")
        out.append(f"  expected |{ec}|")
        out.append(f"  actual   |{ac}|")
        out.append(f"            {marks}")
        attr_bad = [c for c in bad if ea[c] != aa[c]]
        if attr_bad:
            out.append(f"  attrs expected {_attr_runs([ea[c] for c in attr_bad])} "
                       f"actual {_attr_runs([aa[c] for c in attr_bad])} "
                       f"at columns {_spans(attr_bad)}")
    return "\n".join(out)


def _spans(cols):
    spans, start = [], cols[0]
    for a, b in zip(cols, cols[1:] + [None]):
        if b != a + 1:
            spans.append(str(start) if start == a else f"{start}-{a}")
            start = b
    return ",".join(spans)


class ScreenAssertions:
    """Mixin for unittest.TestCase: assertScreen(actual, expected_text_or_screen)."""

    def assertScreen(self, actual, expected, rows=None, msg=None):
        if isinstance(expected, str):
            expected = Screen.from_text(expected)
        diff = screen_diff(actual, expected, rows)
        if diff:
            self.fail((msg + "\n" if msg else "") + "screen differs:\n" + diff
                      + "\n--- actual screen ---\n" + actual.to_text())
