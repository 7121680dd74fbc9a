"""The text screen as the adapter shows it: a VGADUMP record (or ENVKEYS' video state)
turned into colours and pixels, a PNG writer and reader, and the screen as ANSI text.

    state = VgaState(r.file("V.BIN"))
    width, height, rgb = render(screen, state)      # rgb: width x height x 3 bytes
    write_png(path, width, height, rgb)
    print(ansi_text(screen, state))
"""
import struct
import zlib

from dosbox import CELL_CHARS, COLS, ROWS, encode_cells

VGA_BYTES = 0x4400
ATTR, SEQ, CRTC, MISC, GC, DAC, FONT_B, FONT_A = 0x000, 0x015, 0x01A, 0x033, 0x034, 0x040, 0x400, 0x2400


class VgaState:
    """Registers, DAC and the two character maps of a VGADUMP record."""

    def __init__(self, data):
        if len(data) < VGA_BYTES:
            raise ValueError(f"video state has {len(data)} bytes, expected {VGA_BYTES}")
        self.data = bytes(data[:VGA_BYTES])
        d = self.data
        self.attr, self.seq, self.crtc = d[ATTR:ATTR + 0x15], d[SEQ:SEQ + 5], d[CRTC:CRTC + 0x19]
        self.dac = [tuple(_six_to_eight(v) for v in d[DAC + 3 * i:DAC + 3 * i + 3])
                    for i in range(256)]

    @property
    def char_height(self):
        return (self.crtc[0x09] & 0x1F) + 1

    @property
    def dot_width(self):
        return 8 if self.seq[0x01] & 0x01 else 9

    @property
    def blink(self):
        """Attribute bit 7 blinks the character (else it selects a bright background)."""
        return bool(self.attr[0x10] & 0x08)

    @property
    def line_graphics(self):
        """In 9-dot cells, characters C0h-DFh repeat their 8th column in the 9th."""
        return bool(self.attr[0x10] & 0x04)

    def colour(self, index):
        """RGB of colour index 0-15: palette register, colour select, then the DAC."""
        pal, mode, select = self.attr[index & 0x0F], self.attr[0x10], self.attr[0x14]
        if mode & 0x80:
            dac = (select & 0x0F) << 4 | pal & 0x0F
        else:
            dac = (select & 0x0C) << 4 | pal & 0x3F
        return self.dac[dac]

    def glyph(self, code, attr):
        """Row bytes of a character: attribute bit 3 chooses character map A."""
        base = FONT_A if attr & 0x08 else FONT_B
        off = base + code * 32
        return self.data[off:off + self.char_height]

    def cursor(self):
        """(row, col, first line, last line) of a visible cursor on the screen, or None."""
        start, end = self.crtc[0x0A], self.crtc[0x0B] & 0x1F
        if start & 0x20:
            return None
        pos = (self.crtc[0x0E] << 8 | self.crtc[0x0F]) - (self.crtc[0x0C] << 8 | self.crtc[0x0D])
        if not 0 <= pos < ROWS * COLS or (start & 0x1F) > end:
            return None
        return pos // COLS, pos % COLS, start & 0x1F, min(end, self.char_height - 1)


def _six_to_eight(v):
    v &= 0x3F
    return v << 2 | v >> 4


def cell_colours(state, attr):
    """(foreground RGB, background RGB) of an attribute, blinking shown in its visible phase."""
    bg = (attr >> 4) & (0x07 if state.blink else 0x0F)
    return state.colour(attr & 0x0F), state.colour(bg)


def render(screen, state):
    """(width, height, RGB bytes) of the 80x25 screen as the adapter draws it."""
    cw, ch = state.dot_width, state.char_height
    width, height = COLS * cw, ROWS * ch
    out = bytearray(width * height * 3)
    cursor = state.cursor()
    for r in range(ROWS):
        codes = encode_cells(screen.chars[r])
        for c in range(COLS):
            code, attr = codes[c], screen.attrs[r][c]
            fg, bg = cell_colours(state, attr)
            glyph = state.glyph(code, attr)
            ninth = cw == 9 and state.line_graphics and 0xC0 <= code <= 0xDF
            for y in range(ch):
                bits = glyph[y]
                if cursor and cursor[:2] == (r, c) and cursor[2] <= y <= cursor[3]:
                    bits = 0xFF
                    ninth_on = True
                else:
                    ninth_on = ninth and bits & 0x01
                row = bytearray()
                for x in range(8):
                    row += bytes(fg if bits & (0x80 >> x) else bg)
                if cw == 9:
                    row += bytes(fg if ninth_on else bg)
                at = ((r * ch + y) * width + c * cw) * 3
                out[at:at + cw * 3] = row
    return width, height, bytes(out)


def ansi_text(screen, state):
    """The screen as 25 lines of UTF-8 with 24-bit ANSI colours, one reset per line."""
    lines = []
    for r in range(ROWS):
        codes = encode_cells(screen.chars[r])
        parts, last = [], None
        for c in range(COLS):
            fg, bg = cell_colours(state, screen.attrs[r][c])
            if (fg, bg) != last:
                parts.append("\x1b[38;2;%d;%d;%dm\x1b[48;2;%d;%d;%dm" % (fg + bg))
                last = (fg, bg)
            parts.append(terminal_char(codes[c]))
        lines.append("".join(parts) + "\x1b[0m")
    return "\n".join(lines)


def plain_text(screen):
    """The screen as 25 lines of UTF-8, trailing blanks removed."""
    return "\n".join("".join(terminal_char(b) for b in encode_cells(row)).rstrip(" ")
                     for row in screen.chars)


def terminal_char(code):
    """A cell's character for a terminal: as the screen decoding shows it, except that 00h
    and FFh, blank glyphs in every code page 866 font, are blanks."""
    return " " if code in (0x00, 0xFF) else CELL_CHARS[code]


# --------------------------------------------------------------------------------------
# PNG

def write_png(path, width, height, rgb):
    """Writes 8-bit RGB pixels (rows top to bottom) as a PNG file."""
    raw = b"".join(b"\x00" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def read_png(data):
    """(width, height, RGB bytes) of an 8-bit RGB or RGBA, non-interlaced PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"unsupported PNG: depth {depth}, colour type {colour}, interlace {interlace}")
    bpp = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), width * bpp
    prev, out = bytearray(stride), bytearray()
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        prev = line
        if bpp == 4:
            out += b"".join(bytes(line[i:i + 3]) for i in range(0, stride, 4))
        else:
            out += line
    return width, height, bytes(out)
