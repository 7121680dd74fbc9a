"""Keyboard-level DOSBox runs: a private Xvfb, DOSBox in a window on it, keys from xdotool."""

import os
import select
import signal
import subprocess
import time

import dosbox
import machines
from deadline import scaled
from dosbox import DosError, DosResult
from session import DEFAULT_GAP, MODIFIER_ALIASES, DriveSession, key_presses

# X keycodes of the right-hand modifiers. The keysym names Shift_R, Control_R and
# Alt_R make xdotool press the left-hand key as well, so they are sent by keycode.
RIGHT_MODIFIERS = {"Shift_R": "62", "Control_R": "105", "Alt_R": "108"}

FILLER_WAIT = 1.5       # seconds (scaled) run_keys waits before it sends its filler keys

# DOSBox's own key bindings without its host hot keys (Ctrl-F1 opens the key mapper,
# Ctrl-F9 quits, Alt-Enter toggles full screen, ...), so every combination reaches DOS.
KEY_MAP = os.path.join(dosbox.HERE, "keys.map")


def _xkey(name):
    name = MODIFIER_ALIASES.get(name.lower(), name)
    return RIGHT_MODIFIERS.get(name, name)


def key_events(action):
    """[(kind, key)] X events for one action, kind "down" or "up".

    action: as session.key_presses takes it ("a", "shift+a", ("down", "Shift_R"), ...).
    """
    return [("down" if down else "up", key) for down, key in key_presses(action, _xkey)]


class KeyboardSession(DriveSession):
    """DOSBox with a window on a fresh Xvfb, running commands with C: a temporary dir.

    Use as a context manager; everything is killed and removed on exit. Every wait is
    derived from the session's deadline (timeout seconds from the start, scaled, see
    deadline.py; or the Deadline given) and reports the deadline's message when it runs out.
        with KeyboardSession(["KEYREC 3"]) as kb:
            kb.wait_file("KREADY.TXT")
            kb.send(["a", "shift+a", "rctrl+a"])
            result = kb.finish()
    """

    def __new__(cls, *args, **kwargs):
        # On DOSBox-X the same interface without a window: dosboxx.Session.
        if machines.current() == machines.DOSBOX_X:
            import dosboxx
            return dosboxx.Session(*args, **kwargs)
        return super().__new__(cls)

    WHAT = "keyboard run"
    PREFIX = "vesk-kbd-"
    TIMEOUT = 30

    def __init__(self, commands, files=None, timeout=None, gap=DEFAULT_GAP, deadline=None,
                 **dos_options):
        super().__init__(commands, files, timeout, gap, deadline, **dos_options)
        self.xvfb = self.window = None
        self.display = None

    # --- lifetime -------------------------------------------------------------------
    def _start(self):
        self._make_drive()
        self.home = os.path.join(self.root, "home")
        os.makedirs(self.home)
        options = dict(self.dos_options)
        conf = {sec: dict(kv) for sec, kv in (options.pop("conf", None) or {}).items()}
        conf.setdefault("sdl", {}).setdefault("mapperfile", KEY_MAP)
        self.conf = dosbox.make_conf(self.cdir, self.commands, conf=conf, **options)
        self.conf_path = os.path.join(self.root, "dosbox.conf")
        dosbox.write_conf(self.conf_path, self.conf)
        self.log_path = os.path.join(self.root, "dosbox.log")
        self._start_xvfb()
        self._start_dosbox()

    def _start_dosbox(self):
        with open(self.log_path, "wb") as log:
            self.proc = subprocess.Popen(
                ["dosbox", "-conf", self.conf_path, "-noconsole"], cwd=self.root,
                env=dosbox.dosbox_env(self.home, headless=False, display=self.display),
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                start_new_session=True, preexec_fn=dosbox.die_with_parent)

    def _start_xvfb(self):
        """Starts Xvfb on a display number it picks itself (the first free one) and reports
        on -displayfd once it listens: no number is guessed, so none can be taken by
        another server between the guess and the start. -noreset: DOSBox's SDL opens the
        display once to probe it and closes it again before it opens it for good; a server
        that resets when its last client leaves may drop the next connection while it
        resets (DOSBox then ends with "Couldn't open X11 display")."""
        rfd, wfd = os.pipe()
        try:
            with open(os.path.join(self.root, "xvfb.log"), "wb") as log:
                self.xvfb = subprocess.Popen(
                    ["Xvfb", "-displayfd", str(wfd), "-noreset", "-screen", "0",
                     "800x600x24", "-nolisten", "tcp"],
                    pass_fds=(wfd,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                    stderr=log, start_new_session=True, preexec_fn=dosbox.die_with_parent)
            os.close(wfd)
            wfd = None
            text = b""
            while not text.endswith(b"\n"):
                ready, _, _ = select.select([rfd], [], [], self._remaining())
                if not ready:
                    continue
                chunk = os.read(rfd, 64)
                if not chunk:
                    raise DosError("Xvfb ended without reporting a display number\n"
                                   + self._diagnostics())
                text += chunk
            number = text.decode().strip()
            if not number.isdigit():
                raise DosError(f"Xvfb reported {text!r} as its display number\n"
                               + self._diagnostics())
            self.display = ":" + number
        finally:
            os.close(rfd)
            if wfd is not None:
                os.close(wfd)

    def _stop(self):
        if self.proc is not None:
            dosbox.stop_process(self.proc)
        if self.xvfb is not None:
            # SIGTERM lets Xvfb remove its lock file and socket.
            dosbox.stop_process(self.xvfb, signal.SIGTERM)

    # --- DOS side -------------------------------------------------------------------
    def _path(self, name):
        want = name.replace("\\", "/").upper()
        for top, _dirs, names in os.walk(self.cdir):
            for n in names:
                p = os.path.join(top, n)
                if os.path.relpath(p, self.cdir).replace(os.sep, "/").upper() == want:
                    return p
        return None

    def wait_file(self, name):
        """Waits until the DOS side has created file name; returns its contents.

        The file counts from its creation, so wait for a marker file that is written
        after the data (KREADY.TXT, KDONE.TXT), not for the data file itself."""
        while True:
            p = self._path(name)
            if p is not None:
                with open(p, "rb") as f:
                    return f.read()
            if self.proc.poll() is not None:
                raise DosError(f"DOSBox exited without writing {name}\n" + self._diagnostics())
            self._remaining()
            self.deadline.sleep()

    def _done(self, until):
        """DOSBox has exited (until=None), or file until exists."""
        return (self.proc.poll() is not None) if until is None else self._path(until) is not None

    def finish(self, until=None):
        """Waits for DOSBox to exit (until=None) or for file until, then collects C:."""
        if until is None:
            while self.proc.poll() is None:
                self._remaining()
                self.deadline.sleep()
        else:
            self.wait_file(until)
            dosbox.stop_process(self.proc, signal.SIGTERM)
        with open(self.log_path, "rb") as f:
            log = f.read().decode(errors="replace")
        return DosResult(dosbox.snapshot_drive(self.cdir), self.inputs, log,
                         time.monotonic() - self.started, self.conf)

    # --- keys -----------------------------------------------------------------------
    def _run_xdotool(self, args):
        """xdotool's CompletedProcess; bounded by the deadline like every other wait."""
        env = dict(os.environ, DISPLAY=self.display)
        try:
            return subprocess.run(["xdotool"] + args, env=env, capture_output=True, text=True,
                                  timeout=self._remaining())
        except subprocess.TimeoutExpired:
            self._expired()

    def _xdotool(self, args):
        r = self._run_xdotool(args)
        if r.returncode != 0:
            raise DosError(f"xdotool {' '.join(args)} failed: {r.stderr}")
        return r.stdout

    def focus(self):
        """Waits for the DOSBox window to be shown and gives it the keyboard focus: polls
        until the window is mapped and takes the focus, or the deadline passes."""
        while True:
            if self.window is None:
                ids = self._run_xdotool(["search", "--onlyvisible", "--class", "dosbox"]).stdout.split()
                if ids:
                    self.window = ids[-1]
            if self.window is not None:
                if self._run_xdotool(["windowfocus", "--sync", self.window]).returncode == 0:
                    return
                self.window = None   # gone or unmapped again: look for it afresh
            if self.proc.poll() is not None:
                raise DosError("DOSBox exited before its window appeared\n" + self._diagnostics())
            self._remaining()
            self.deadline.sleep(0.05)

    def send(self, actions, gap=None):
        """Sends key actions (see key_events) plus ("sleep", seconds) pauses.

        All events go through one xdotool call (XTEST, to the focused DOSBox window),
        gap seconds apart (default DEFAULT_GAP).
        """
        if self.window is None:
            self.focus()
        gap = self.gap if gap is None else gap
        args = []
        for action in actions:
            if isinstance(action, tuple) and action[0] == "sleep":
                args += ["sleep", f"{action[1]:.3f}"]
                continue
            for kind, key in key_events(action):
                args += ["keydown" if kind == "down" else "keyup", key, "sleep", f"{gap:.3f}"]
        if args:
            self._xdotool(args)

    def _diagnostics(self):
        return "\n".join([f"display {self.display}"] + self._drive_report(("dosbox.log", "xvfb.log"), 2000))


def run_keys(commands, keys, files=None, ready="KREADY.TXT", until=None, filler=None,
             timeout=30, gap=DEFAULT_GAP, **dos_options):
    """Runs commands in windowed DOSBox, waits for file ready, sends keys, collects C:.

    keys: actions for KeyboardSession.send. until: None waits for DOSBox to exit
    (the commands end with exit), a file name waits for that file and then stops
    DOSBox. filler: actions sent only when the run has not finished FILLER_WAIT
    seconds after the keys, so a lost key shows as a wrong result, not a timeout.
    Returns a DosResult. On machines.DOSBOX_X the keys go through DOSBox-X's own keyboard
    (dosboxx.Session), without an X server.
    """
    with KeyboardSession(commands, files=files, timeout=timeout, gap=gap, **dos_options) as kb:
        kb.wait_file(ready)
        kb.send(keys)
        if filler and not kb.finished(until, scaled(FILLER_WAIT)):
            kb.send(filler)
        return kb.finish(until)


def key_codes(data):
    """The little-endian 16-bit key codes of a KEYS.BIN file."""
    if len(data) % 2:
        raise AssertionError(f"KEYS.BIN has an odd length {len(data)}")
    return [data[i] | data[i + 1] << 8 for i in range(0, len(data), 2)]
