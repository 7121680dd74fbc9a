"""Chain tracing at start-up in DOSBox: the vectors of 08h, 09h, 10h and 16h are reset to the
ends of their chains, past resident programs, unless IntTrace is OFF or Release Info is Leave.

Two copies of the probe TSR CHAINTSR sit in front of DOSBox's BIOS on all four vectors: the
older one passes calls on with JMP FAR, the newer one with PUSHF / CALL FAR and IRET. VESK /x
ends with the usage message, and its console exit sets the video mode (INT 10h AH=00h) before
it writes the saved vector table back: with the 10h vector reset, that mode set reaches no
copy. Each trace calls the chain once with AH = A1h, DS = ES = 0 and the trap flag set.
"""
import os
import sys
import tempfile
import unittest

import chaintsr
from dosbox import require_vesk, run_dos
from machines import DOSBOX, DOSBOX_X, bios_vectors, on_machines

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from vesk_exe import INT_TRACE, RELEASE_INFO, VeskExe  # noqa: E402

ON, OFF = 0, 1            # IntTrace lists ON first
DELETE, LEAVE = 0, 1      # Release Info


def patched_exe(tmp, int_trace, release_info):
    exe = VeskExe.load(require_vesk())
    exe.set_setting(INT_TRACE, int_trace)
    exe.set_setting(RELEASE_INFO, release_info)
    path = os.path.join(tmp, "VESK.EXE")
    exe.save(path)
    return path


@on_machines(DOSBOX, DOSBOX_X)
class StartupTraceTest(unittest.TestCase):
    CASES = [
        # what, IntTrace, Release Info, core, traced calls per copy and vector, mode sets seen
        ("IntTrace ON, Delete: traced and reset", ON, DELETE, "normal", 1, 0),
        ("IntTrace OFF: nothing traced", OFF, DELETE, "normal", 0, 1),
        ("Release Info Leave: nothing traced", ON, LEAVE, "normal", 0, 1),
    ]
    DYNAMIC = {
        # DOSBox 0.74's dynamic core never delivers the trap: no stop point, nothing is reset.
        DOSBOX: ("dynamic core: no traps, nothing reset", ON, DELETE, "dynamic", 1, 1),
        # With core=dynamic DOSBox-X still delivers the trap: traced and reset.
        DOSBOX_X: ("dynamic core: traced and reset", ON, DELETE, "dynamic", 1, 0),
    }

    def test_startup_resets_vectors_past_resident_programs(self):
        for what, trace, release, core, traced, modes in self.CASES + [self.DYNAMIC[self.machine]]:
            with self.subTest(what), tempfile.TemporaryDirectory() as tmp:
                exe = patched_exe(tmp, trace, release)
                r = run_dos(["CHAINTSR", "CHAINTSR I", "VESK /x", "CHAINTSR R"],
                            files={"VESK.EXE": exe}, core=core, timeout=30)
                rep = chaintsr.parse(r.file("CHAINTSR.BIN"))
                self.assertEqual(len(rep.copies), 2)
                newer, older = rep.copies
                self.assertEqual((newer.style, older.style), (1, 0))
                for v in chaintsr.VECTORS:
                    # the chain as the probes built it, and the vectors back at exit
                    self.assertEqual(older.hooks[v].previous, bios_vectors()[v], hex(v))
                    self.assertEqual(newer.hooks[v].previous >> 16, older.segment, hex(v))
                    self.assertEqual(rep.vectors[v] >> 16, newer.segment, hex(v))
                    self.assertEqual(newer.hooks[v].traced, traced, hex(v))
                    self.assertEqual(older.hooks[v].traced, traced, hex(v))
                self.assertEqual(newer.mode_sets, modes)
                self.assertEqual(older.mode_sets, modes)

    def test_chain_that_never_leaves_writable_memory_changes_nothing(self):
        # CHAINTSR A answers the trace's AH = A1h itself: no stop point is ever reached, so
        # no vector is reset (the console exit's mode set reaches the program) and VESK
        # ends normally with its usage box.
        with tempfile.TemporaryDirectory() as tmp:
            exe = patched_exe(tmp, ON, DELETE)
            r = run_dos(["CHAINTSR A", "VESK /x", "SCRDUMP S.BIN", "CHAINTSR R"],
                        files={"VESK.EXE": exe}, timeout=30)
            rep = chaintsr.parse(r.file("CHAINTSR.BIN"))
            (tsr,) = rep.copies
            self.assertEqual(tsr.style, 3)
            for v in chaintsr.VECTORS:
                self.assertEqual(tsr.hooks[v].traced, 1, hex(v))
                self.assertEqual(rep.vectors[v] >> 16, tsr.segment, hex(v))
            self.assertEqual(tsr.mode_sets, 1)
            self.assertIsNotNone(r.screen("S.BIN").find("Usage: Vesk ["))


if __name__ == "__main__":
    unittest.main()
