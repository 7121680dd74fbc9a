"""What the interactive DOS runs of both machines share (keyboard.KeyboardSession on DOSBox
0.74, dosboxx.Session on DOSBox-X): a fresh temporary folder as drive C: with the run's
files, one deadline that every wait is derived from, the context-manager lifetime, polling
for the end, held keys, key actions parsed into presses and releases, and the drive and log
tails of a failure's report. A subclass starts and stops its emulator and says how a run
or a file is seen to be finished."""
import os
import shutil
import tempfile
import time

import dosbox
from deadline import Deadline
from dosbox import DosError

DEFAULT_GAP = 0.03      # seconds between two key events

# Short modifier names accepted in "mod+key" combinations.
MODIFIER_ALIASES = {"shift": "Shift_L", "ctrl": "Control_L", "control": "Control_L",
                    "alt": "Alt_L", "rshift": "Shift_R", "rctrl": "Control_R",
                    "ralt": "Alt_R"}


def key_presses(action, key):
    """[(down, key(name))] for one key action.

    action: "a", "Return", "shift+a", "ctrl+shift+Up", "rctrl+a" (modifiers pressed in
    order, the last key pressed and released, modifiers released in reverse), or
    ("down", name) / ("up", name) for one half of a press. key turns a name into what the
    machine is sent."""
    if isinstance(action, tuple):
        kind, name = action
        if kind not in ("down", "up"):
            raise ValueError(f"unknown key action {action!r}")
        return [(kind == "down", key(name))]
    parts = action.split("+") if action != "+" else ["plus"]
    if "" in parts:
        raise ValueError(f"bad key combination {action!r} (use 'plus' for +)")
    keys = [key(p) for p in parts]
    return [(True, k) for k in keys] + [(False, k) for k in reversed(keys)]


class DriveSession:
    """One run with a temporary folder as C:; used as a context manager, everything it
    started is stopped and the folder removed on exit (kept with VESK_KEEP_DOS=1).

    A subclass gives WHAT (the run's name in messages), PREFIX (of the folder), TIMEOUT (the
    default seconds), _start() (after _make_drive), _stop(), _done(until) and
    _diagnostics()."""

    WHAT = "DOS run"
    PREFIX = "vesk-run-"
    TIMEOUT = 30

    def __init__(self, commands, files=None, timeout=None, gap=DEFAULT_GAP, deadline=None,
                 **dos_options):
        self.commands, self.files, self.gap = list(commands), files, gap
        self.dos_options = dos_options
        self.timeout = self.TIMEOUT if timeout is None else timeout
        self.deadline = deadline or Deadline(self.timeout, self.WHAT)
        self.started = self.deadline.started
        self.root = self.proc = None

    # --- lifetime -------------------------------------------------------------------
    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        self._stop()
        if self.root and os.environ.get("VESK_KEEP_DOS") != "1":
            shutil.rmtree(self.root, ignore_errors=True)
        elif self.root:
            print(f"kept {self.WHAT} directory {self.root}")

    def _make_drive(self):
        """The run's folder and C: in it, filled with the files; self.inputs what C: held."""
        self.root = tempfile.mkdtemp(prefix=self.PREFIX)
        self.cdir = os.path.join(self.root, "c")
        os.makedirs(self.cdir)
        dosbox.populate_drive(self.cdir, self.files)
        self.inputs = dosbox.snapshot_drive(self.cdir)

    def _remaining(self):
        """Seconds left of the deadline; past it, the run ends with the deadline's message."""
        left = self.deadline.left()
        if left <= 0:
            self._expired()
        return left

    def _expired(self):
        raise DosError(self.deadline.message() + "\n" + self._diagnostics())

    # --- DOS side -------------------------------------------------------------------
    def finished(self, until=None, within=0.0):
        """True once the commands have ended (until=None) or file until exists; polls for
        at most within seconds."""
        end = time.monotonic() + within
        while True:
            if self._done(until):
                return True
            if time.monotonic() >= end:
                return False
            self._remaining()
            self.deadline.sleep()

    # --- keys -----------------------------------------------------------------------
    def hold(self, key, seconds):
        """Presses key, keeps it down for seconds (typematic repeat), releases it."""
        self.send([("down", key), ("sleep", seconds), ("up", key)])

    # --- failure report -------------------------------------------------------------
    def _drive_report(self, logs, tail):
        """Lines naming what C: holds, the changed small files in hex, and the last tail
        bytes of each log (file names in the run's folder)."""
        out = []
        if self.root and os.path.isdir(self.cdir):
            files = dosbox.snapshot_drive(self.cdir)
            out.append(f"C: holds {sorted(files)}")
            for name, data in sorted(files.items()):
                if self.inputs.get(name) != data and len(data) <= 512:
                    out.append(f"{name}: {data.hex(' ')}")
        for name in logs:
            p = os.path.join(self.root or "", name)
            if self.root and os.path.exists(p):
                with open(p, "rb") as f:
                    out.append(f"--- {name} ---\n" + f.read()[-tail:].decode(errors="replace"))
        return out
