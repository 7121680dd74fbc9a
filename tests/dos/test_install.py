"""VESK /i and VESK /u in DOSBox (Release Info = Delete): residency, hooking at the ends of the
chains or in front, the country tables, uninstalling with repairs of other programs' pointers,
and the refusal when a chain reaches the driver through a hop that cannot be repaired.

Judged from RESCHK (installation check, the block's MCB, vectors, state fields, MCB chain),
CHAINTSR's report (resident probe programs and their stored pointers), CTRYTAB (DOS's
country tables) and FONTCHK (the character generator). Expected values come from each
machine's own vectors (docs/testing.md), the settings block and the library in the program file.
"""
import os
import re
import struct
import sys
import tempfile
import unittest

import chaintsr
from dosbox import require_vesk, run_and_dump, run_dos
from machines import DOSBOX, DOSBOX_X, bios_vectors, on_machines

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from vesk_exe import INT_TRACE, RELEASE_INFO, VeskExe  # noqa: E402

ON, OFF = 0, 1
DELETE = 0
VIDEO_HOOK, KEYBOARD_HOOK = 0, 3
ENABLED = 1
INSTALLED = re.compile(r"Now stays resident at segment ([0-9A-F]{4}) in 1st Mb\.")


def far(off, seg):
    return (seg << 16) | off


class ResCheck:
    """One RESCHK.BIN."""

    def __init__(self, data):
        self.check_ax, self.check_bx, self.segment = struct.unpack_from("<HHH", data, 0)
        mcb = data[6:22]
        self.mcb_type, self.mcb_owner, self.mcb_size = mcb[0], *struct.unpack_from("<HH", mcb, 1)
        self.mcb_name = mcb[8:16]
        vecs = struct.unpack_from("<12H", data, 22)
        self.vectors = {v: far(vecs[2 * i], vecs[2 * i + 1])
                        for i, v in enumerate((0x08, 0x09, 0x10, 0x16, 0x1F, 0x43))}
        st = data[46:116]
        self.previous_video, self.previous_keyboard = struct.unpack_from("<II", st, 0)
        self.driver_state, self.answers_check = st[8], st[9]
        self.sound_timing = struct.unpack_from("<6H", st, 54)
        self.kbd_flags = data[116]
        self.own_psp = struct.unpack_from("<H", data, 118)[0]
        count = struct.unpack_from("<H", data, 120)[0]
        self.chain = [struct.unpack_from("<HBxHH", data, 122 + 8 * i) for i in range(count)]

    def block_owner(self, segment):
        """Owner of the block whose data holds `segment`: 0 when free, also when RESCHK
        itself was loaded there (DOS gives a freed block to the next program)."""
        for mcb, _, owner, size in self.chain:
            if mcb < segment <= mcb + size:
                return 0 if owner == self.own_psp else owner
        raise AssertionError(f"no block holds {segment:04X}")

    def free_blocks(self):
        """(data segment, paragraphs) of the free blocks once RESCHK itself has ended,
        neighbours merged as DOS merges them."""
        out = []
        for mcb, _, owner, size in self.chain:
            free = owner in (0, self.own_psp)
            if free and out and out[-1][0] + out[-1][1] == mcb:
                out[-1] = (out[-1][0], out[-1][1] + size + 1)
            elif free:
                out.append((mcb + 1, size))
        return out


def country_tables(data):
    """{id: (failed, length word, 256 bytes behind it)} from a CTRYTAB file."""
    out = {}
    for i, ident in enumerate((2, 4, 6)):
        rec = data[264 * i:264 * (i + 1)]
        out[ident] = (rec[0], struct.unpack_from("<H", rec, 6)[0], rec[8:264])
    return out


def exe_copy(tmp, int_trace=ON):
    exe = VeskExe.load(require_vesk())
    exe.set_setting(INT_TRACE, int_trace)
    exe.set_setting(RELEASE_INFO, DELETE)
    path = os.path.join(tmp, "VESK.EXE")
    exe.save(path)
    return path, exe


def marked_font(exe, height):
    for rec in exe.records():
        if rec.kind & 0x1F == 0x02 and rec.kind & 0x80:
            h = struct.unpack_from("<H", exe.data, rec.offset + 19)[0]
            if h == height:
                return bytes(exe.data[rec.offset + 21:rec.offset + 21 + 256 * h])
    raise AssertionError(f"no marked font of height {height}")


def fontchk_files():
    d = os.environ.get("RESIDENT_DOS_DIR")
    path = d and os.path.join(d, "FONTCHK.COM")
    return {"FONTCHK.COM": path} if path and os.path.exists(path) else {}


def installed_segment(testcase, screen):
    m = INSTALLED.search(screen.text())
    testcase.assertIsNotNone(m, screen.text())
    return int(m.group(1), 16)


@on_machines(DOSBOX, DOSBOX_X)
class InstallAndUninstall(unittest.TestCase):
    """One run: install, check, install again, uninstall, uninstall again."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        path, cls.exe = exe_copy(cls.tmp.name)
        files = {"VESK.EXE": path}
        files.update(fontchk_files())
        cls.has_fontchk = bool(fontchk_files())
        cls.result = run_and_dump(
            ["RESCHK", "ren RESCHK.BIN R0.BIN", "CTRYTAB CT0.BIN",
             "VESK /i",
             "RESCHK", "ren RESCHK.BIN R1.BIN", "CTRYTAB CT1.BIN",
             "cls", "FONTCHK F1.BIN" if cls.has_fontchk else "rem",
             "VESK /i",
             "VESK /u",
             "RESCHK", "ren RESCHK.BIN R2.BIN",
             "VESK /u"],
            files=files, timeout=60)
        cls.r0, cls.r1, cls.r2 = (ResCheck(cls.result.file(f"R{i}.BIN")) for i in range(3))

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def screen_of(self, command_index):
        return self.result.screens[command_index]

    def test_installed_message_names_the_answering_segment(self):
        g = installed_segment(self, self.screen_of(3))
        self.assertEqual(self.r1.check_ax, 0x5665)
        self.assertEqual(self.r1.check_bx, g)
        self.assertEqual(self.r0.check_bx, 0)

    def test_block_is_named_and_owns_itself(self):
        g = self.r1.check_bx
        self.assertEqual(self.r1.mcb_name, b"<<Vesk>>")
        self.assertEqual(self.r1.mcb_owner, g)
        self.assertIn(self.r1.mcb_type, (ord("M"), ord("Z")))

    def test_hooks_reach_the_driver_and_pass_on_to_the_bios(self):
        g = self.r1.check_bx
        # No resident program in front: the vectors lead straight to the hooks.
        self.assertEqual(self.r1.vectors[0x10], far(VIDEO_HOOK, g))
        self.assertEqual(self.r1.vectors[0x09], far(KEYBOARD_HOOK, g))
        self.assertEqual(self.r1.previous_video, bios_vectors()[0x10])
        self.assertEqual(self.r1.previous_keyboard, bios_vectors()[0x09])
        self.assertEqual(self.r1.driver_state, ENABLED)

    def test_sound_timing_is_a_quotient_and_its_products(self):
        u, *rest = self.r1.sound_timing
        self.assertGreater(u, 0)
        self.assertEqual(list(rest), [min(u * f, 0xFFFF) for f in (50, 3, 37, 12, 75)])

    def test_country_tables_hold_the_settings_tables(self):
        before = country_tables(self.result.file("CT0.BIN"))
        after = country_tables(self.result.file("CT1.BIN"))
        settings = self.exe.settings()
        upcase, sort = settings[42:42 + 128], settings[300:300 + 256]
        self.assertEqual(after[2][:2], (0, 0x80))
        self.assertEqual(after[2][2][:128], upcase)
        self.assertEqual(after[2][2][0x20], 0x80, "0xA0 upper-cases to 0x80")
        self.assertEqual(after[6][:2], (0, 0x100))
        self.assertEqual(after[6][2], sort)
        if self.machine == DOSBOX:
            # DOSBox 0.74's ID 4 answer is its DBCS table of length 0: left as it was.
            self.assertEqual(before[4][1], 0)
            self.assertEqual(after[4], before[4])
        else:
            # DOSBox-X has a file-name upper-case table of 128 bytes: it gets the same table.
            self.assertEqual(before[4][:2], (0, 0x80))
            self.assertNotEqual(before[4][2][:128], upcase)
            self.assertEqual(after[4][:2], (0, 0x80))
            self.assertEqual(after[4][2][:128], upcase)

    def test_mode_set_loads_the_librarys_8x16_font(self):
        if not self.has_fontchk:
            self.skipTest("FONTCHK.COM not built (RESIDENT_DOS_DIR)")
        plane = self.result.file("F1.BIN")[:8192]
        font = marked_font(self.exe, 16)
        self.assertEqual(b"".join(plane[c * 32:c * 32 + 16] for c in range(256)), font)

    def test_second_install_and_uninstall_messages(self):
        self.assertIn("Already installed.", self.screen_of(9).text())
        self.assertIn("Successfully uninstalled.", self.screen_of(10).text())
        self.assertIn("Cannot uninstall - not resident now.", self.screen_of(13).text())

    def test_uninstall_gives_back_vectors_and_block(self):
        g = self.r1.check_bx
        self.assertEqual(self.r2.check_bx, 0)
        for v in (0x08, 0x09, 0x10, 0x16):
            self.assertEqual(self.r2.vectors[v], self.r0.vectors[v], hex(v))
        self.assertEqual(self.r2.block_owner(g), 0)


@on_machines(DOSBOX, DOSBOX_X)
class ChainsAroundTheDriver(unittest.TestCase):
    """A resident program hooked before or after installation."""

    def run_case(self, commands, int_trace=ON):
        with tempfile.TemporaryDirectory() as tmp:
            path, _ = exe_copy(tmp, int_trace)
            return run_and_dump(commands, files={"VESK.EXE": path}, timeout=60)

    def test_program_hooked_before_with_int_trace_on_leads_to_the_driver(self):
        r = self.run_case(["CHAINTSR", "VESK /i", "RESCHK", "CHAINTSR R", "ren CHAINTSR.BIN C1.BIN",
                           "VESK /u", "CHAINTSR R"])
        res = ResCheck(r.file("RESCHK.BIN"))
        g = res.check_bx
        tsr = chaintsr.parse(r.file("C1.BIN")).copies[0]
        # The vectors still point at the program; its pointers lead to the hooks.
        self.assertEqual(res.vectors[0x10] >> 16, tsr.segment)
        self.assertEqual(res.vectors[0x09] >> 16, tsr.segment)
        self.assertEqual(tsr.hooks[0x10].previous, far(VIDEO_HOOK, g))
        self.assertEqual(tsr.hooks[0x09].previous, far(KEYBOARD_HOOK, g))
        self.assertEqual(res.previous_video, bios_vectors()[0x10])
        self.assertEqual(res.previous_keyboard, bios_vectors()[0x09])
        self.assertEqual(tsr.hooks[0x16].previous, bios_vectors()[0x16], "16h is not hooked")
        # Uninstalling gives the program its BIOS pointers back.
        self.assertIn("Successfully uninstalled.", r.screens[5].text())
        after = chaintsr.parse(r.file("CHAINTSR.BIN"))
        self.assertEqual(after.copies[0].hooks[0x10].previous, bios_vectors()[0x10])
        self.assertEqual(after.copies[0].hooks[0x09].previous, bios_vectors()[0x09])
        self.assertEqual(after.vectors[0x10] >> 16, tsr.segment)

    def test_program_hooked_before_with_int_trace_off_puts_the_driver_first(self):
        r = self.run_case(["CHAINTSR", "VESK /i", "RESCHK", "ren RESCHK.BIN R1.BIN", "CHAINTSR R",
                           "VESK /u", "RESCHK", "ren RESCHK.BIN R2.BIN"], int_trace=OFF)
        res = ResCheck(r.file("R1.BIN"))
        g = res.check_bx
        tsr = chaintsr.parse(r.file("CHAINTSR.BIN")).copies[0]
        self.assertEqual(res.vectors[0x10], far(VIDEO_HOOK, g))
        self.assertEqual(res.vectors[0x09], far(KEYBOARD_HOOK, g))
        self.assertEqual(res.previous_video >> 16, tsr.segment)
        self.assertEqual(res.previous_keyboard >> 16, tsr.segment)
        self.assertEqual(tsr.hooks[0x10].previous, bios_vectors()[0x10])
        after = ResCheck(r.file("R2.BIN"))
        self.assertEqual(after.vectors[0x10], res.previous_video)
        self.assertEqual(after.vectors[0x09], res.previous_keyboard)

    def test_program_hooked_after_installation_gets_its_pointer_repaired(self):
        r = self.run_case(["VESK /i", "RESCHK", "ren RESCHK.BIN R1.BIN", "CHAINTSR", "VESK /u",
                           "CHAINTSR R", "RESCHK", "ren RESCHK.BIN R2.BIN"])
        res = ResCheck(r.file("R1.BIN"))
        self.assertIn("Successfully uninstalled.", r.screens[4].text())
        rep = chaintsr.parse(r.file("CHAINTSR.BIN"))
        tsr = rep.copies[0]
        self.assertEqual(tsr.hooks[0x10].previous, res.previous_video)
        self.assertEqual(tsr.hooks[0x09].previous, res.previous_keyboard)
        self.assertEqual(rep.vectors[0x10] >> 16, tsr.segment)
        after = ResCheck(r.file("R2.BIN"))
        self.assertEqual(after.check_bx, 0)
        self.assertEqual(after.block_owner(res.check_bx), 0)

    def test_unrepairable_hop_refuses_and_leaves_the_driver_working(self):
        # CHAINTSR F passes calls on by PUSH / RETF: the trace reaches the driver through a
        # hop that names no pointer, so the program's pointer could not be repaired.
        r = self.run_case(["VESK /i", "RESCHK", "ren RESCHK.BIN R1.BIN", "CHAINTSR F", "VESK /u",
                           "RESCHK", "CHAINTSR R"])
        self.assertIn("Cannot uninstall - another program's hook still leads to the driver.",
                      r.screens[4].text())
        before, after = ResCheck(r.file("R1.BIN")), ResCheck(r.file("RESCHK.BIN"))
        g = before.check_bx
        self.assertEqual(after.check_bx, g)
        self.assertEqual(after.driver_state, ENABLED)
        self.assertEqual(after.block_owner(g), g)
        tsr = chaintsr.parse(r.file("CHAINTSR.BIN")).copies[0]
        self.assertEqual(tsr.style, 2)
        self.assertEqual(tsr.hooks[0x10].previous, far(VIDEO_HOOK, g))
        self.assertEqual(tsr.hooks[0x09].previous, far(KEYBOARD_HOOK, g))


def documented_choice(blocks, paras, request):
    """The block placement picks: among free blocks of at least `paras` paragraphs the lowest
    at or above the request, else the highest below it."""
    fit = [seg for seg, size in blocks if size >= paras]
    above = [seg for seg in fit if seg >= request]
    return min(above) if above else max(fit)


@on_machines(DOSBOX, DOSBOX_X)
class Placement(unittest.TestCase):
    """/m with free blocks made by HOLES (two 800h-paragraph holes between spacers that own
    themselves), and upper memory (DOSBox with umb=true: D000-EFFF free)."""

    def layout(self, umb):
        r = run_dos(["HOLES", "RESCHK"], umb=umb, timeout=30)
        h1, h2 = struct.unpack_from("<HH", r.file("HOLES.BIN"))
        return h1, h2, ResCheck(r.file("RESCHK.BIN")).free_blocks()

    def install_each(self, requests, umb):
        commands = ["HOLES"]
        for i, req in enumerate(requests):
            option = f"/m{req:04X} " if req else ""
            commands += [f"VESK {option}/i", "RESCHK", f"ren RESCHK.BIN P{i}.BIN", "VESK /u"]
        r = run_and_dump(commands, files={"VESK.EXE": require_vesk()}, umb=umb, timeout=90)
        return [(r.screens[1 + 4 * i], ResCheck(r.file(f"P{i}.BIN"))) for i in range(len(requests))]

    def check(self, umb, requests):
        h1, h2, free = self.layout(umb)
        self.assertIn((h1, 0x800), free)
        self.assertIn((h2, 0x800), free)
        results = self.install_each([r(h1, h2) for r in requests], umb)
        paras = results[0][1].mcb_size
        for make_request, (screen, res) in zip(requests, results):
            req = make_request(h1, h2)
            with self.subTest(request=hex(req)):
                expected = documented_choice(free, paras, req)
                self.assertEqual(installed_segment(self, screen), expected)
                self.assertEqual(res.check_bx, expected)
                self.assertEqual(res.mcb_size, paras)
        return h1, h2, free, results

    def test_requests_with_upper_memory(self):
        requests = [lambda h1, h2: 0, lambda h1, h2: h1, lambda h1, h2: h1 + 1,
                    lambda h1, h2: 0xC800, lambda h1, h2: 0xF000]
        h1, h2, free, results = self.check(True, requests)
        # The cases the rule must tell apart here: a hole exactly, the next hole, upper memory.
        self.assertEqual(results[1][1].check_bx, h1)
        self.assertEqual(results[2][1].check_bx, h2)
        self.assertGreaterEqual(results[3][1].check_bx, 0xC800)

    def test_request_above_conventional_memory_without_upper_memory(self):
        h1, h2, free, results = self.check(False, [lambda h1, h2: 0xC800])
        self.assertLess(results[0][1].check_bx, 0xA000)


@on_machines(DOSBOX, DOSBOX_X)
class CountryTablesAgain(unittest.TestCase):
    def test_every_installation_writes_the_tables(self):
        # After an uninstallation the tables stay; overwritten by CTRYTAB W, the next
        # installation writes them again.
        exe = VeskExe.load(require_vesk())
        r = run_dos(["VESK /i", "VESK /u", "CTRYTAB CT0.BIN W", "CTRYTAB CT1.BIN", "VESK /i",
                     "CTRYTAB CT2.BIN"], files={"VESK.EXE": require_vesk()}, timeout=60)
        settings = exe.settings()
        upcase, sort = settings[42:42 + 128], settings[300:300 + 256]
        kept, wiped, again = (country_tables(r.file(f"CT{i}.BIN")) for i in range(3))
        self.assertEqual(kept[2][2][:128], upcase)
        self.assertEqual(wiped[2][2][:128], b"\x5A" * 128)
        self.assertEqual(wiped[6][2], b"\x5A" * 256)
        self.assertEqual(again[2][2][:128], upcase)
        self.assertEqual(again[6][2], sort)
        self.assertEqual(again[4], kept[4])
        if self.machine == DOSBOX_X:
            # Only DOSBox-X has a file-name upper-case table of that length: wiped, written again.
            self.assertEqual(wiped[4][2][:128], b"\x5A" * 128)
            self.assertEqual(again[4][2][:128], upcase)


@on_machines(DOSBOX, DOSBOX_X)
class TooLittleMemory(unittest.TestCase):
    def test_no_room_for_the_driver_installs_nothing(self):
        # EATMEM leaves just what VESK needs to start (its locator's figure, the prefix and
        # a little more): too little to move the program and build the driver beside it.
        exe = VeskExe.load(require_vesk())
        leave = exe.need_paras + 0x10 + 0x20
        r = run_and_dump([f"EATMEM {leave:X}", "VESK /i", "RESCHK"],
                         files={"VESK.EXE": require_vesk()}, timeout=60)
        self.assertTrue(r.has_file("EATMEM.BIN"))
        screen = r.screens[1].text()
        self.assertIn("Not enough free memory for the driver. Nothing was installed.", screen)
        self.assertNotIn("Now stays resident", screen)
        res = ResCheck(r.file("RESCHK.BIN"))
        self.assertEqual(res.check_bx, 0)
        for v in (0x09, 0x10):
            self.assertEqual(res.vectors[v], bios_vectors()[v], hex(v))


    def test_a_short_move_up_installs(self):
        # Installation first moves the program to the top of the free area. With little more
        # free memory than it needs the move is short, and the copy, which runs top down,
        # overwrites the old program from the distance on while its loop still runs: its
        # code and the stack it took must not lie there. From 84 KB above what VESK needs to
        # start (as in the test above) down to that, in steps of 4 KB, every run installs or
        # refuses, and uninstalls what it installed.
        exe = VeskExe.load(require_vesk())
        leaves = [exe.need_paras + 0x30 + 0x100 * i for i in reversed(range(22))]
        commands = []
        for x in leaves:
            commands += [f"EATMEM {x:X}", "VESK /i", "VESK /u"]
        r = run_and_dump(commands, files={"VESK.EXE": require_vesk()}, timeout=120)
        outcomes = []
        for i, x in enumerate(leaves):
            screen = r.screens[3 * i + 1].text()
            installed = "Now stays resident" in screen
            refused = "Not enough free memory for the driver. Nothing was installed." in screen
            with self.subTest(free=hex(x)):
                self.assertTrue(installed or refused, screen)
                if installed:
                    self.assertIn("Successfully uninstalled.", r.screens[3 * i + 2].text())
            outcomes.append(installed)
        self.assertTrue(outcomes[0], "installs with the most memory")
        self.assertFalse(outcomes[-1], "refuses with the least")
        self.assertEqual(outcomes, sorted(outcomes, reverse=True), "installs down to a limit")


@on_machines(DOSBOX, DOSBOX_X)
class LeaveReleaseInfo(unittest.TestCase):
    """The shipped setting: the block goes resident through a keep call made for a program
    prefix placed in it; the batch file (the parent) goes on after VESK /i."""

    def test_kept_block_works_and_uninstalls(self):
        r = run_and_dump(["CHAINTSR", "VESK /i", "RESCHK", "ren RESCHK.BIN R1.BIN", "CHAINTSR R",
                          "echo parent goes on", "VESK /u", "RESCHK"],
                         files={"VESK.EXE": require_vesk()}, timeout=60)
        g = installed_segment(self, r.screens[1])
        res = ResCheck(r.file("R1.BIN"))
        self.assertEqual(res.check_bx, g)
        self.assertEqual(res.mcb_name, b"<<Vesk>>")
        self.assertEqual(res.mcb_owner, g)
        # Chain tracing is off in this mode: the driver sits in front of the program.
        tsr = chaintsr.parse(r.file("CHAINTSR.BIN")).copies[0]
        self.assertEqual(res.vectors[0x10], far(VIDEO_HOOK, g))
        self.assertEqual(res.vectors[0x09], far(KEYBOARD_HOOK, g))
        self.assertEqual(res.previous_video >> 16, tsr.segment)
        self.assertEqual(res.previous_keyboard >> 16, tsr.segment)
        self.assertEqual(res.driver_state, ENABLED)
        # The module's first 256 bytes are its own again, not the prefix the keep call used:
        # the video hook's jump at offset 0 answers the installation check above.
        self.assertIn("parent goes on", r.screens[5].text())
        self.assertIn("Successfully uninstalled.", r.screens[6].text())
        after = ResCheck(r.file("RESCHK.BIN"))
        self.assertEqual(after.check_bx, 0)
        self.assertEqual(after.vectors[0x10], res.previous_video)
        self.assertEqual(after.vectors[0x09], res.previous_keyboard)
        self.assertEqual(after.block_owner(g), 0)
        # The chain behind the block is whole (no release record was written over it).
        mcbs = [m for m, *_ in after.chain]
        self.assertEqual(after.chain[-1][1], ord("Z"))
        self.assertEqual(mcbs, sorted(mcbs))


if __name__ == "__main__":
    unittest.main()
