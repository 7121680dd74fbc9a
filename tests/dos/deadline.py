"""One time limit per test run, from which every wait inside the run is derived.

A run's `Deadline` is the seconds the test gives it times VESK_TEST_TIME_SCALE (default 1: a
loaded machine may be given more), cut to the end of the test file's budget, which
run_unittest.py sets from the file's ctest timeout and hands on in VESK_TEST_BUDGET_END. An
inner wait (a runner's wait for a file, a poll for a window, a child's exit) is given what is
left of the deadline less a margin, so it always ends first; when it ends unanswered the run
reports the deadline's own message, never the inner wait's.
"""
import os
import time

SCALE_VAR = "VESK_TEST_TIME_SCALE"
BUDGET_END_VAR = "VESK_TEST_BUDGET_END"   # wall-clock time (time.time()) the file's budget ends
# What an inner wait leaves of the deadline, so that its answer arrives before the deadline.
INNER_MARGIN = 0.25
POLL = 0.02


def scale():
    """The factor every test time limit is multiplied by (VESK_TEST_TIME_SCALE)."""
    text = os.environ.get(SCALE_VAR, "").strip()
    if not text:
        return 1.0
    try:
        value = float(text)
    except ValueError:
        value = 0.0
    if not value > 0:
        raise ValueError(f"{SCALE_VAR}={text!r}: a positive number is needed")
    return value


def budget_left():
    """Seconds left of the test file's budget, or None when no budget was set."""
    text = os.environ.get(BUDGET_END_VAR)
    if not text:
        return None
    return float(text) - time.time()


def set_budget(seconds):
    """Starts the test file's budget: every later Deadline (also in child processes) ends
    at the latest seconds from now."""
    os.environ[BUDGET_END_VAR] = repr(time.time() + seconds)


def scaled(seconds):
    return seconds * scale()


def child_env(deadline, margin):
    """os.environ for a child process that runs tests of its own: its budget ends margin
    seconds before deadline, so the child's own deadlines speak before the parent's."""
    env = dict(os.environ)
    env[BUDGET_END_VAR] = repr(time.time() + deadline.left() - margin)
    return env


class Deadline:
    """The end of one run: seconds (as the test gives them) times the scale, or the end of
    the test file's budget when that comes first."""

    def __init__(self, seconds, what="run"):
        self.seconds, self.what = seconds, what
        self.started = time.monotonic()
        self.limit = scaled(seconds)
        left = budget_left()
        self.by_budget = left is not None and left < self.limit
        self.end = self.started + (max(left, 0.0) if self.by_budget else self.limit)

    def left(self):
        """Seconds left (0 or less once the deadline has passed)."""
        return self.end - time.monotonic()

    def expired(self):
        return self.left() <= 0

    def inner(self, margin=INNER_MARGIN):
        """Seconds an inner wait may take: what is left less margin, so it ends first."""
        return max(self.left() - margin, 0.0)

    def limit_text(self):
        """The limit as a run names it: "6 s", with the scaled figure when it differs."""
        if self.by_budget:
            return "the rest of its test file's time budget"
        text = f"{self.seconds:g} s"
        if self.limit != self.seconds:
            text += f" ({self.limit:g} s with {SCALE_VAR}={scale():g})"
        return text

    def message(self):
        """What the run says when its deadline has passed."""
        if self.by_budget:
            return f"{self.what} ran into the end of its test file's time budget"
        return f"{self.what} exceeded its {self.limit_text()} timeout"

    def sleep(self, seconds=POLL):
        """A poll's pause, never past the deadline."""
        time.sleep(max(min(seconds, self.left()), 0.0))
