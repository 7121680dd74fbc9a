"""Keyboard macros in DOSBox under scripted keys: F9 and its notice with the indicator, the
trigger Q, keys recorded while they take effect (Alt-D, N, Esc step NumLock State), F10 and
"Macro Sequence recorded Ok", Q replaying them (NumLock State stepped again), F9 F10 and the
failure notice; a recording longer than the 8 KB store stops at the key that would fill it,
says so, and the keys up to then replay. The notices that close by themselves are taken by
the script TSR's timer snapshot. The INT 16h vector after the environment is the one before
it (the filter sits in front of the script TSR and is gone after Alt-X)."""
import os
import sys
import unittest

from dosbox import Screen, ScreenAssertions, require_vesk, run_and_dump
from envscript import SNAP, idle, key, keys, run_environment, snap_after_ticks
from machines import DOSBOX, DOSBOX_X, bios_vectors, on_machines
from test_install import ResCheck

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from vesk_exe import NUMLOCK, VeskExe  # noqa: E402

EXPECTED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "expected")
NUMLOCK_LEAVE, NUMLOCK_ON = 0, 1
NOTICE_TICKS = 4  # well inside a notice's 40 retraces (0.57 s)


def expected(name):
    return Screen.load(os.path.join(EXPECTED, name + ".txt"))


@on_machines(DOSBOX, DOSBOX_X)
class Macros(ScreenAssertions, unittest.TestCase):
    def check(self, shots, names):
        self.assertEqual(len(shots), len(names), "snapshots taken")
        for i, (shot, name) in enumerate(zip(shots, names)):
            with self.subTest(snapshot=i, screen=name):
                self.assertScreen(shot, expected(name), msg=f"snapshot {i}: {name}")

    def test_record_replay_and_failure(self):
        exe = require_vesk()
        script = [
            key("f9"), SNAP, key("q"), SNAP,
            key("alt+d"), key("n"), key("esc"),             # NumLock State: OFF to --
            snap_after_ticks(NOTICE_TICKS), key("f10"), idle(20), SNAP,
            key("q"),                                       # -- to ON
            key("alt+d"), SNAP, key("esc"),
            key("f9"), snap_after_ticks(NOTICE_TICKS), key("f10"), idle(20),
            key("ctrl+f2"), key("alt+x"), key("y"),
        ]
        shots, r = run_environment(
            script, exe, commands=["RESCHK", "ren RESCHK.BIN R0.BIN", "VESK", "RESCHK"],
            with_result=True)
        self.check(shots, ["macro_waiting", "macro_indicator", "macro_recorded", "start_indicator_off",
                           "driver_numlock_2", "macro_failed"])
        self.assertEqual(VeskExe(r.file("VESK.EXE")).settings()[NUMLOCK], NUMLOCK_ON,
                         "the replayed keys stepped NumLock State once more")
        before, after = ResCheck(r.file("R0.BIN")), ResCheck(r.file("RESCHK.BIN"))
        self.assertEqual(after.vectors[0x16], before.vectors[0x16], "INT 16h as before the environment")

    def test_long_recording_stops_before_the_store_is_full(self):
        exe = require_vesk()
        # 8 KB hold a record of 4 bytes, 2045 entries of 4, the F10 entry and the end word.
        recorded = [key("alt+d")] + [key("z")] * 2042 + [key("n"), key("n")]  # 2045 keys
        script = ([key("f9"), key("w")] + recorded +
                  [snap_after_ticks(NOTICE_TICKS), key("n"), idle(20),   # the 2046th key
                   key("esc"), key("w"), SNAP, key("esc"), key("ctrl+f2"), key("alt+x"), key("y")])
        shots, r = run_environment(script, exe, with_result=True, timeout=120)
        # Recording stepped NumLock State OFF, --, ON and stopped at the third N; the replay
        # of all 2045 keys, its last two N included, steps it ON, OFF, --.
        self.check(shots, ["macro_full", "driver_numlock_1"])
        self.assertEqual(VeskExe(r.file("VESK.EXE")).settings()[NUMLOCK], NUMLOCK_LEAVE)

    def test_console_exits_give_the_vector_back(self):
        # Start-up installs the filter on every path; the console exits write the saved
        # table back. /u with no driver and /i show that the program ran.
        r = run_and_dump(["RESCHK", "ren RESCHK.BIN R0.BIN", "VESK /u", "RESCHK", "ren RESCHK.BIN R1.BIN",
                          "VESK /i", "RESCHK"], files={"VESK.EXE": require_vesk()}, timeout=60)
        self.assertIn("Cannot uninstall - not resident now.", r.screens[2].text())
        r0, r1, r2 = (ResCheck(r.file(n)) for n in ("R0.BIN", "R1.BIN", "RESCHK.BIN"))
        self.assertNotEqual(r2.check_bx, 0, "the driver was installed")
        self.assertEqual(r0.vectors[0x16], bios_vectors()[0x16])
        self.assertEqual(r1.vectors[0x16], bios_vectors()[0x16], "after the console exit")
        self.assertEqual(r2.vectors[0x16], bios_vectors()[0x16], "after the installation")


if __name__ == "__main__":
    unittest.main()
