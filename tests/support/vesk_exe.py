"""Reading and patching a VESK.EXE for tests: locator, settings block, library records.

Tests run the program with other settings by writing a copy whose settings block is changed:

    exe = VeskExe.load(path)
    exe.set_setting(STARTUP, 1)          # Startup = CommandLine
    exe.save(tmpdir / "VESK.EXE")
"""
import struct
from dataclasses import dataclass

HEADER_SIZE = 32
LOCATOR_OFFSET = HEADER_SIZE + 2
SETTINGS_SIZE = 966

# Offsets of option bytes in the settings block.
AUTO_INSERT, NUMLOCK, FASTKEY, REPEAT_RATE, DELAY = 1, 2, 3, 4, 5
HELP, PLACEMENT, GRAPHICS, AUTO_ABOUT = 6, 7, 9, 10
CURRENT_LAYOUT, CURRENT_FONT, SCROLL_WINDOWS, FOLLOW_MODE = 11, 12, 13, 14
SCREEN_MODE, STARTUP, INT_TRACE, RELEASE_INFO, TSR_HMA = 15, 16, 17, 18, 19
GLOBAL_HOTKEYS = 20


@dataclass
class Record:
    offset: int  # file offset of the length word
    length: int
    kind: int
    name: bytes


class VeskExe:
    def __init__(self, data: bytes):
        self.data = bytearray(data)
        tag, self.data_para, self.data_init_paras, self.settings_offset, self.need_paras = \
            struct.unpack_from("<4sHHHH", self.data, LOCATOR_OFFSET)
        if self.data[:2] != b"MZ" or tag != b"VImg":
            raise ValueError("not a Vesk program file")

    @classmethod
    def load(cls, path):
        with open(path, "rb") as f:
            return cls(f.read())

    @property
    def settings_file_offset(self):
        return HEADER_SIZE + self.data_para * 16 + self.settings_offset

    @property
    def library_offset(self):
        return HEADER_SIZE + (self.data_para + self.data_init_paras) * 16

    def settings(self) -> bytes:
        o = self.settings_file_offset
        return bytes(self.data[o:o + SETTINGS_SIZE])

    def set_setting(self, offset, value):
        self.set_settings_bytes(offset, bytes([value]))

    def set_settings_bytes(self, offset, raw: bytes):
        if offset + len(raw) > SETTINGS_SIZE:
            raise ValueError("outside the settings block")
        o = self.settings_file_offset + offset
        self.data[o:o + len(raw)] = raw

    def records(self):
        out, pos = [], self.library_offset
        while True:
            n = struct.unpack_from("<H", self.data, pos)[0]
            if n == 0:
                return out
            out.append(Record(pos, n, self.data[pos + 2], bytes(self.data[pos + 3:pos + 19])))
            pos += 3 + n

    def replace_library(self, library: bytes):
        """Puts another library (records and terminator) behind the image and fixes the header."""
        self.data = self.data[:self.library_offset] + bytearray(library)
        self._fix_header()

    def _fix_header(self):
        size = len(self.data)
        load_paras = (size - HEADER_SIZE + 15) // 16
        min_extra = max(self.need_paras - load_paras, 0x10)
        struct.pack_into("<HH", self.data, 2, size % 512, (size + 511) // 512)
        struct.pack_into("<H", self.data, 0x0A, min_extra)
        struct.pack_into("<H", self.data, 0x0E, load_paras)

    def save(self, path):
        with open(path, "wb") as f:
            f.write(self.data)
