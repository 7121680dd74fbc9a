"""DOSBox-X runs for the DOS tests: the npm package emulators (DOSBox-X as WebAssembly) headless
under Node, driven by tests/dosx/run.js. Same interface as dosbox.run_dos and
keyboard.KeyboardSession; dosbox.py and keyboard.py hand their runs here when the running test
class is on machines.DOSBOX_X.

The generated conf mounts the bundle's root as C:; after the commands the batch writes an end
marker (DOSBox-X's shell does not leave the emulator on `exit`), then drive C: is copied back
into a host folder and read like a DOSBox 0.74 drive. The shell's `cls` is replaced by the
SETMODE probe (a mode 03h set, which is what DOSBox 0.74's cls does): in these runs DOSBox-X's
cls killed the emulator now and then (a WebAssembly "unreachable" in its console device,
6 of 200 runs of `cls` + `echo`, none of 300 without the cls). Keys go through sendKeyEvent, scan codes
through DOSBox-X's emulated keyboard controller, so no X server is involved.
"""
import base64
import json
import os
import select
import shutil
import signal
import struct
import subprocess
import time
import unittest

import dosbox
from deadline import Deadline
from dosbox import DosError, DosResult
from session import DEFAULT_GAP, MODIFIER_ALIASES, DriveSession, key_presses

RUNNER = os.path.join(dosbox.HERE, "..", "dosx", "run.js")
END_MARKER = "ZZDOSXND.TXT"
# Seconds the runner is given to end, and to copy drive C: back for a failure's report, once
# the run's deadline has passed.
CLOSE_GRACE = 3
REPORT_GRACE = 5

# sendKeyEvent's key codes (js-dos's, GLFW's numbering) for the X keysym names the keyboard
# tests use, so one list of key actions serves both machines.
KEY_CODES = {
    "space": 32, "apostrophe": 39, "comma": 44, "minus": 45, "period": 46, "slash": 47,
    "semicolon": 59, "equal": 61, "bracketleft": 91, "backslash": 92, "bracketright": 93,
    "grave": 96, "Escape": 256, "Return": 257, "Tab": 258, "BackSpace": 259, "Insert": 260,
    "Delete": 261, "Right": 262, "Left": 263, "Down": 264, "Up": 265, "Prior": 266,
    "Next": 267, "Home": 268, "End": 269, "Caps_Lock": 280, "Scroll_Lock": 281,
    "Num_Lock": 282, "Print": 283, "Pause": 284,
    "KP_Decimal": 330, "KP_Divide": 331, "KP_Multiply": 332, "KP_Subtract": 333,
    "KP_Add": 334, "KP_Enter": 335,
    "Shift_L": 340, "Control_L": 341, "Alt_L": 342, "Shift_R": 344, "Control_R": 345,
    "Alt_R": 346,
}
KEY_CODES.update({chr(c): c - 32 for c in range(ord("a"), ord("z") + 1)})
KEY_CODES.update({chr(c): c for c in range(ord("0"), ord("9") + 1)})
KEY_CODES.update({f"F{n}": 289 + n for n in range(1, 13)})
KEY_CODES.update({f"KP_{n}": 320 + n for n in range(10)})


def engine_dir():
    """Folder whose node_modules holds the emulators package; skips the test without it.

    DOSX_MODULES (set by ctest: the build's copy, installed by `npm ci`) wins; otherwise
    tests/dosx itself (after `npm ci --prefix tests/dosx`)."""
    d = os.environ.get("DOSX_MODULES") or os.path.join(dosbox.HERE, "..", "dosx")
    if not os.path.isfile(os.path.join(d, "node_modules", "emulators", "package.json")):
        raise unittest.SkipTest(f"DOSBox-X engine not installed in {os.path.abspath(d)} "
                                "(npm ci, see docs/testing.md)")
    if shutil.which("node") is None:
        raise unittest.SkipTest("node not found")
    return d


def key_code(name):
    name = MODIFIER_ALIASES.get(name.lower(), name)
    if name in KEY_CODES:
        return KEY_CODES[name]
    if len(name) == 1 and name.lower() in KEY_CODES:
        return KEY_CODES[name.lower()]
    raise ValueError(f"no DOSBox-X key code for {name!r}")


def key_events(action):
    """[(down, code)] for one key action of session.key_presses' form."""
    return key_presses(action, key_code)


_RAN_OUT = object()   # the runner's answer when its wait ran out


class Session(DriveSession):
    """One DOSBox-X run with a temporary folder as C:; used as a context manager.

    wait_file, send, hold, finished and finish work as keyboard.KeyboardSession's; every
    wait is derived from the session's deadline (timeout seconds from the start, scaled, see
    deadline.py; or the Deadline given): the runner's own waits are given what is left of it
    less a margin, and a wait that ends unanswered reports the deadline's message."""

    WHAT = "DOSBox-X run"
    PREFIX = "vesk-dosx-"
    TIMEOUT = 60

    def __init__(self, commands, files=None, timeout=None, gap=DEFAULT_GAP, deadline=None,
                 **dos_options):
        super().__init__(commands, files, timeout, gap, deadline, **dos_options)
        self.buffer = b""
        self.diagnosing = False
        self.requests = 0

    def _start(self):
        modules = engine_dir()
        self._make_drive()
        options = dict(self.dos_options)
        commands = (["SETMODE"] if options.pop("cls", True) else []) + [
            "SETMODE" if c.strip().lower() == "cls" else c for c in self.commands]
        self.conf = dosbox.make_conf(".", commands, cls=False, last=f"echo end> {END_MARKER}",
                                     **options)
        conf_path = os.path.join(self.root, "dosbox.conf")
        dosbox.write_conf(conf_path, self.conf)
        self.log_path = os.path.join(self.root, "dosbox-x.log")
        self.err_path = os.path.join(self.root, "node.log")
        with open(self.err_path, "wb") as err:
            self.proc = subprocess.Popen(
                ["node", RUNNER, os.path.abspath(modules), self.cdir, conf_path, self.log_path],
                cwd=self.root, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=err,
                start_new_session=True, preexec_fn=dosbox.die_with_parent)
        self._reply()   # "started"

    def _stop(self):
        if self.proc is not None:
            try:
                self.proc.stdin.write(b'{"op": "exit"}\n')
                self.proc.stdin.flush()
                self.proc.wait(timeout=CLOSE_GRACE)
            except (OSError, subprocess.TimeoutExpired):
                pass
            dosbox.stop_process(self.proc, signal.SIGKILL)
            for f in (self.proc.stdin, self.proc.stdout):
                try:
                    f.close()
                except OSError:
                    pass
            self.proc = None

    def _reply(self, ident=None, end=None):
        """The answer to request ident; answers to earlier requests (one that timed out
        here while the runner still waited) are passed over. end: a time.monotonic() bound
        of its own (the failure report's), instead of the deadline."""
        fd = self.proc.stdout.fileno()
        while True:
            while b"\n" not in self.buffer:
                if end is None:
                    left = self._remaining()
                else:
                    left = end - time.monotonic()
                    if left <= 0:
                        raise DosError("the DOSBox-X runner did not answer in time")
                ready, _, _ = select.select([fd], [], [], left)
                if not ready:
                    continue
                chunk = os.read(fd, 1 << 16)
                if not chunk:
                    raise DosError("the DOSBox-X runner ended\n" + self._diagnostics())
                self.buffer += chunk
            line, self.buffer = self.buffer.split(b"\n", 1)
            answer = json.loads(line)
            if answer.get("id") == ident:
                break
        if "timeout" in answer:
            return _RAN_OUT
        if "error" in answer:
            raise DosError(f"DOSBox-X runner: {answer['error']}\n" + self._diagnostics())
        return answer["ok"]

    def request(self, op, _end=None, **args):
        self.requests += 1
        self.proc.stdin.write((json.dumps(dict(op=op, id=self.requests, **args)) + "\n").encode())
        self.proc.stdin.flush()
        return self._reply(self.requests, _end)

    # --- DOS side -------------------------------------------------------------------
    def wait_file(self, name):
        """Waits until the DOS side has created file name; returns its contents.

        The runner's wait is given what is left of the deadline less a margin; when it runs
        out the last moments are polled here, and then the deadline's message ends the run."""
        try:
            while True:
                self._remaining()
                ms = int(self.deadline.inner() * 1000)
                answer = self.request("wait", file=name, ms=ms)
                if answer is not _RAN_OUT:
                    return base64.b64decode(answer)
        except DosError as e:
            raise DosError(f"DOSBox-X did not write {name}: {e}") from None

    def _done(self, until):
        """The commands have ended (until=None), or file until exists."""
        return bool(self.request("exists", file=until or END_MARKER))

    def finish(self, until=None):
        """Waits for the end of the commands (until=None) or for file until, then collects C:."""
        self.wait_file(until or END_MARKER)
        self.request("collect")
        files = dosbox.snapshot_drive(self.cdir)
        files.pop(END_MARKER, None)
        with open(self.log_path, "rb") as f:
            log = f.read().decode(errors="replace")
        return DosResult(files, self.inputs, log, time.monotonic() - self.started, self.conf)

    def screenshot(self):
        """(width, height, RGBA bytes) of the emulator's current frame."""
        path = os.path.join(self.root, "frame.bin")
        self.request("screenshot", file=path)
        with open(path, "rb") as f:
            data = f.read()
        w, h = struct.unpack_from("<HH", data)
        return w, h, data[4:]

    # --- keys -----------------------------------------------------------------------
    def send(self, actions, gap=None):
        gap = self.gap if gap is None else gap
        events = []
        for action in actions:
            if isinstance(action, tuple) and action[0] == "sleep":
                if events:
                    events[-1][2] += int(action[1] * 1000)
                else:
                    events.append([0, 0, int(action[1] * 1000)])   # code 0: no key
                continue
            for down, code in key_events(action):
                events.append([code, int(down), int(gap * 1000)])
        if events:
            self.request("keys", events=events)

    def _diagnostics(self):
        out = []
        if self.proc is not None and self.proc.poll() is None and not self.diagnosing:
            # What the DOS side wrote so far: C: copied back under a short bound of its own.
            self.diagnosing = True
            try:
                self.request("collect", _end=time.monotonic() + REPORT_GRACE)
            except DosError:
                out.append("(drive C: could not be read back)")
        out += self._drive_report(("dosbox-x.log", "node.log"), 3000)
        out.append(f"--- dosbox.conf ---\n{getattr(self, 'conf', '')}")
        return "\n".join(out)


def run_dos(commands, files=None, timeout=60, _dumps=(), deadline=None, **dos_options):
    """dosbox.run_dos on DOSBox-X: DosError when the commands have not ended within timeout."""
    deadline = deadline or Deadline(timeout, "DOSBox-X run")
    with Session(commands, files=files, deadline=deadline, **dos_options) as s:
        try:
            r = s.finish()
        except DosError as e:
            raise DosError(f"DOSBox-X did not exit within {deadline.limit_text()} (the commands "
                           f"did not end)\n{e}") from None
    r.dump_names = list(_dumps)
    return r
