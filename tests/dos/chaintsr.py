"""Reading CHAINTSR.BIN, the report of the chain-tracing probe TSR (probes/chaintsr.asm)."""
import struct
from dataclasses import dataclass, field

VECTORS = (0x08, 0x09, 0x10, 0x16)
RECORD = 48


def far(off, seg):
    return (seg << 16) | off


@dataclass
class Hook:
    calls: int
    traced: int      # calls with AH = A1h, DS = ES = 0 and the trap flag set on entry
    previous: int    # stored pointer to the previous handler, segment << 16 | offset


@dataclass
class Copy:
    segment: int
    hooks: dict = field(default_factory=dict)   # vector -> Hook
    mode_sets: int = 0
    pointers: int = 0    # far address of the stored pointer of 08h (the others follow, 8 apart)
    style: int = 0       # 0 JMP FAR, 1 PUSHF/CALL FAR/IRET

    def pointer_location(self, vector):
        """Far address of the stored pointer of a vector in this copy."""
        return self.pointers + 8 * VECTORS.index(vector)


@dataclass
class Report:
    vectors: dict      # vector -> its value when the report was written
    copies: list       # newest copy first


def parse(data: bytes) -> Report:
    vectors = {v: far(*struct.unpack_from("<HH", data, 4 * i)) for i, v in enumerate(VECTORS)}
    copies = []
    for pos in range(16, len(data), RECORD):
        rec = data[pos:pos + RECORD]
        assert rec[:2] == b"CT", rec
        c = Copy(segment=struct.unpack_from("<H", rec, 2)[0])
        for i, v in enumerate(VECTORS):
            calls, traced, off, seg = struct.unpack_from("<HHHH", rec, 4 + 8 * i)
            c.hooks[v] = Hook(calls, traced, far(off, seg))
        c.mode_sets = struct.unpack_from("<H", rec, 36)[0]
        c.pointers = far(*struct.unpack_from("<HH", rec, 38))
        c.style = struct.unpack_from("<H", rec, 46)[0]
        copies.append(c)
    return Report(vectors, copies)
