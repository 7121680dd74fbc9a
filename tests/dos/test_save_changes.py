"""Save Changes in DOSBox where files are in its way: a read-only program file (by its DOS
attribute on a FAT disk image, or a host file DOSBox cannot write), read-only files and
directories of the temporary names, hidden and system files of those names, a nearly full
FAT disk image whose free space is counted before and after; and a program file with
padding behind its library, which a save drops."""
import os
import shutil
import subprocess
import tempfile
import unittest

from dosbox import ScreenAssertions, Screen, require_vesk
from envscript import SNAP, key, run_environment, test_copy
from machines import DOSBOX, on_machines
from vesk_exe import NUMLOCK, VeskExe

EXPECTED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "expected")
CLUSTER = 512  # a 1.44 MB floppy image: FAT12, one sector per cluster

# NumLock State changed (OFF to "--"), Ctrl-F2, then an image of the screen, and out.
SAVE = [key("alt+d"), key("n"), key("esc"), key("ctrl+f2"), SNAP, key("space"), SNAP,
        key("alt+x"), key("y")]


def expected(name):
    return Screen.load(os.path.join(EXPECTED, name + ".txt"))


def tool(name):
    """Path of a disk-image tool; mkfs.fat and fsck.fat live in /usr/sbin, which an ordinary
    user's PATH may lack."""
    found = shutil.which(name) or shutil.which(name, path="/usr/sbin:/sbin")
    if not found:
        raise unittest.SkipTest(f"{name} not installed (packages dosfstools, mtools)")
    return found


def tools_or_skip():
    for name in ("mkfs.fat", "fsck.fat", "mcopy", "mattrib", "mmd", "mdir"):
        tool(name)


class FatImage:
    """A 1.44 MB FAT12 floppy image built with mkfs.fat and filled with mtools."""

    def __init__(self, workdir):
        self.path = os.path.join(workdir, "FAT.IMG")
        self.work = workdir
        subprocess.run([tool("mkfs.fat"), "-C", self.path, "1440"], check=True, capture_output=True)

    def _m(self, *args, check=True):
        env = dict(os.environ, MTOOLS_SKIP_CHECK="1")
        return subprocess.run(list(args), env=env, check=check, capture_output=True)

    def put(self, name, data, read_only=False, flags=()):
        """`flags`: further mattrib settings, such as "+h" (hidden) or "-a" (no archive bit)."""
        src = os.path.join(self.work, "put.tmp")
        with open(src, "wb") as f:
            f.write(data)
        self._m("mcopy", "-i", self.path, src, "::" + name)
        flags = (["+r"] if read_only else []) + list(flags)
        if flags:
            self._m("mattrib", "-i", self.path, *flags, "::" + name)

    def mkdir(self, name):
        self._m("mmd", "-i", self.path, "::" + name)

    def get(self, name):
        out = os.path.join(self.work, "get.tmp")
        if os.path.exists(out):
            os.remove(out)
        r = self._m("mcopy", "-n", "-i", self.path, "::" + name, out, check=False)
        if r.returncode != 0:
            return None
        with open(out, "rb") as f:
            return f.read()

    def names(self):
        r = self._m("mdir", "-a", "-b", "-i", self.path, "::/")
        return sorted(line.rstrip("/").split("/")[-1] for line in r.stdout.decode().split() if line)

    def attributes(self, name):
        """The attribute letters mattrib shows for a file (A, S, H, R)."""
        r = self._m("mattrib", "-i", self.path, "::" + name)
        return set(r.stdout.decode().split("::")[0].replace(" ", ""))

    def read_only(self, name):
        return "R" in self.attributes(name)

    def free_clusters(self, data=None):
        """Clusters whose FAT12 entry is 0, counted in the image's first FAT."""
        if data is None:
            with open(self.path, "rb") as f:
                data = f.read()
        img = data
        word = lambda at: img[at] | img[at + 1] << 8
        sector, per_cluster, reserved = word(11), img[13], word(14)
        fats, root_entries, sectors, fat_sectors = img[16], word(17), word(19), word(22)
        data_start = reserved + fats * fat_sectors + root_entries * 32 // sector
        clusters = (sectors - data_start) // per_cluster
        fat = img[reserved * sector:(reserved + fat_sectors) * sector]
        free = 0
        for n in range(2, clusters + 2):
            pair = fat[n * 3 // 2] | fat[n * 3 // 2 + 1] << 8
            entry = pair >> 4 if n & 1 else pair & 0xFFF
            free += entry == 0
        return free

    def consistent(self):
        """fsck.fat's verdict without changing anything: (no errors, its report)."""
        r = subprocess.run([tool("fsck.fat"), "-n", self.path], capture_output=True, text=True)
        return r.returncode == 0, r.stdout + r.stderr


# FAT images through imgmount and host files made read-only: DOSBox 0.74's drives only.
@on_machines(DOSBOX)
class SaveChangesInTheWay(ScreenAssertions, unittest.TestCase):
    def setUp(self):
        self.exe = require_vesk()
        self.dir = tempfile.mkdtemp(prefix="vesk-save-")
        self.program = test_copy(self.exe)
        saved = VeskExe(self.program)
        saved.data[saved.settings_file_offset + NUMLOCK] = 0  # OFF -> "--"
        self.saved = bytes(saved.data)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def run_on_image(self, image, script=SAVE):
        with open(image.path, "rb") as f:
            before = f.read()
        shots, r = run_environment(script, self.exe, files={"FAT.IMG": before}, with_result=True,
                                   commands=["imgmount a fat.img -t floppy", "A:\\VESK.EXE"])
        with open(image.path, "wb") as f:
            f.write(r.file("FAT.IMG"))
        return shots, before

    def test_read_only_program_on_a_fat_disk_is_not_written(self):
        tools_or_skip()
        image = FatImage(self.dir)
        image.put("VESK.EXE", self.program, read_only=True)
        shots, before = self.run_on_image(image)
        self.assertScreen(shots[0], expected("read_only"))
        self.assertScreen(shots[1], expected("start"))
        with open(image.path, "rb") as f:
            self.assertEqual(f.read(), before, "not a byte of the disk changed")

    def test_read_only_host_file_is_not_written(self):
        script = SAVE
        shots, r = run_environment(script, self.exe, with_result=True, host_read_only=["VESK.EXE"])
        self.assertScreen(shots[0], expected("read_only"))
        self.assertEqual(r.file("VESK.EXE"), self.program)
        self.assertEqual(sorted(n for n in r.files if n.startswith("VESK")), ["VESK.EXE"])

    def test_names_in_the_way_on_a_nearly_full_disk_are_kept_and_no_space_is_lost(self):
        tools_or_skip()
        image = FatImage(self.dir)
        image.put("VESK.EXE", self.program)
        mine = b"the user's own file\r\n" * 150  # 3,150 bytes: 7 clusters
        image.put("VESKNEW.$$$", mine, read_only=True)
        image.mkdir("VESKOLD.$$$")
        image.put("VESKOLD.$$$/KEEP.TXT", b"kept")
        # Fill the disk until the new file just fits beside the old one.
        need = (len(self.program) + CLUSTER - 1) // CLUSTER
        image.put("FILLER.BIN", bytes((image.free_clusters() - need - 3) * CLUSTER))
        free_before = image.free_clusters()
        self.assertEqual(free_before, need + 3)

        shots, _ = self.run_on_image(image)
        self.assertScreen(shots[0], expected("start"), msg="no box: the save succeeded")
        self.assertEqual(image.get("VESK.EXE"), self.saved)
        self.assertEqual(image.get("VESKNEW.$$$"), mine)
        self.assertTrue(image.read_only("VESKNEW.$$$"))
        self.assertEqual(image.get("VESKOLD.$$$/KEEP.TXT"), b"kept")
        self.assertEqual(image.names(), ["FILLER.BIN", "VESK.EXE", "VESKNEW.$$$", "VESKOLD.$$$"])
        self.assertEqual(image.free_clusters(), free_before, "free space before and after the save")
        ok, report = image.consistent()
        self.assertTrue(ok, report)

    def test_hidden_files_of_the_temporary_names_are_kept(self):
        tools_or_skip()
        image = FatImage(self.dir)
        image.put("VESK.EXE", self.program)
        # Without the archive bit, so that the hidden and system bits are all they show.
        hidden = {"VESKNEW.$$$": (b"hidden\r\n", {"H"}), "VESKOLD.$$$": (b"hidden, system\r\n", {"H", "S"})}
        for name, (data, attrs) in hidden.items():
            image.put(name, data, flags=["-a"] + ["+" + a.lower() for a in sorted(attrs)])
            self.assertEqual(image.attributes(name), attrs)

        shots, _ = self.run_on_image(image)
        self.assertScreen(shots[0], expected("start"), msg="no box: the save succeeded")
        self.assertEqual(image.get("VESK.EXE"), self.saved)
        for name, (data, attrs) in hidden.items():
            self.assertEqual(image.get(name), data, name)
            self.assertEqual(image.attributes(name), attrs, name)
        self.assertEqual(image.names(), ["VESK.EXE", "VESKNEW.$$$", "VESKOLD.$$$"])
        ok, report = image.consistent()
        self.assertTrue(ok, report)

    def test_a_full_disk_fails_the_save_and_gives_its_space_back(self):
        tools_or_skip()
        image = FatImage(self.dir)
        image.put("VESK.EXE", self.program)
        image.put("VESKNEW.$$$", b"read-only leftover", read_only=True)
        need = (len(self.program) + CLUSTER - 1) // CLUSTER
        image.put("FILLER.BIN", bytes((image.free_clusters() - need + 20) * CLUSTER))
        free_before = image.free_clusters()
        self.assertEqual(free_before, need - 20)

        shots, _ = self.run_on_image(image)
        self.assertScreen(shots[0], expected("save_failed"))
        self.assertEqual(image.get("VESK.EXE"), self.program)
        self.assertEqual(image.get("VESKNEW.$$$"), b"read-only leftover")
        self.assertEqual(image.names(), ["FILLER.BIN", "VESK.EXE", "VESKNEW.$$$"])
        self.assertEqual(image.free_clusters(), free_before, "free space before and after the save")
        ok, report = image.consistent()
        self.assertTrue(ok, report)

    def test_padding_behind_the_library_is_accepted_and_dropped_by_a_save(self):
        # An XMODEM transfer pads to 128-byte blocks with 0x1A; the header still gives the
        # file's own size.
        padded = self.program + b"\x1a" * (128 - len(self.program) % 128)
        self.assertGreater(len(padded), len(self.program))
        script = SAVE[:4] + [SNAP, key("alt+x"), key("y")]
        shots, r = run_environment(script, self.exe, with_result=True, files={"VESK.EXE": padded})
        self.assertScreen(shots[0], expected("start"))
        self.assertEqual(r.file("VESK.EXE"), self.saved, "saved without the padding")


if __name__ == "__main__":
    unittest.main()
