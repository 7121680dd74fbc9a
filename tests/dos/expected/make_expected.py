#!/usr/bin/env python3
"""Writes the expected environment screens (*.txt here) from the documented layout: the
desktop characters, the menu bar and pull-down texts and positions, window frames, shadows,
title and body rules, button shadows and the colour table's attributes. It never looks at
what the program draws. Run it again only when the documented layout changes:

    python3 tests/dos/expected/make_expected.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from dosbox import Screen, decode_cells  # noqa: E402

# Colour table entries (index: attribute) of a colour adapter.
C = {0: 0x01, 1: 0x70, 2: 0x70, 3: 0x70, 4: 0x70, 5: 0x00, 6: 0x70, 7: 0x71, 8: 0xE0,
     9: 0xE1, 10: 0x74, 11: 0x70, 12: 0xE4, 13: 0xE7, 14: 0xE0, 15: 0xE1, 16: 0xE6,
     17: 0xE1, 18: 0xE5, 19: 0xE1, 20: 0xE5, 21: 0xE1, 34: 0xE2,
     35: 0x70, 36: 0x06, 37: 0x07, 38: 0xFF, 63: 0x07, 64: 0x01, 65: 0x06, 66: 0x06,
     67: 0x05, 68: 0x01, 69: 0x05, 70: 0x06, 72: 0x07, 73: 0x06, 81: 0x70, 104: 0x30}
FILL_A, FILL_B, BUTTON_BOTTOM, BUTTON_RIGHT = 0xDC, 0xDF, 0xDF, 0xDC
SINGLE = [0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9]
DOUBLE = [0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC]
STATE = [0xDB, 0xDB, 0xDD, 0xDD, 0xDD, 0xDB, 0xDB, 0xDD]
BOTTOM_LINE = " Orlomir  \xB3  Vesk 1.37: Cyrillic screen and keyboard driver for EGA/VGA"

BAR = [(1, " &Driver "), (10, " &Fonts "), (18, " &Keyboards "), (30, " D&OS Tables "),
       (43, " &Setup "), (51, " &Help "), (71, " E&xit ")]
DRIVER = [(1, " &Install Driver         "), (2, " &Uninstall Driver       "),
          (4, " &Select Global Hotkeys  "), (5, " TSR data in &HMA  ~~(OFF~~) "),
          (6, " ~~Leave ~R~elease Info ~~    "), (8, " &FastKey State    ~~ (ON~~) "),
          (9, " \xB3\xC0Repeat &Rate   ~~30.0~~/s "), (10, " \xC0\xC4\xC4Delay &Value  ~~ 25~~0ms "),
          (11, " &NumLock State    ~~(OFF~~) "), (12, " &AutoInsert State ~~ (ON~~) "),
          (13, " &Graphics Support ~~ (ON~~) ")]
SETUP = [(1, " &AutoAbout      ~~(OFF~~) "), (2, " &Startup: ~~Environment~~ "),
         (3, " &IntTrace       ~~(OFF~~) "), (4, " &Follow Mode    ~~ (ON~~) "),
         (5, " Scroll &Windows ~~ (ON~~) "), (6, " Screen &Mode    (~~VGA~~) "),
         (7, " Save Changes ~Ctrl-F2 ")]
HELP = [(1, " &About      "), (2, " &Greetz     "), (3, " &Thanx      "), (4, " &Help   ~~OFF~~ ")]
RATES = ["30.0", "26.7", "24.0", "21.8", "20.0", "18.5", "17.1", "16.0", "15.0", "13.3",
         "12.0", "10.9", "10.0", " 9.2", " 8.5", " 8.0", " 7.5", " 6.7", " 6.0", " 5.5",
         " 5.0", " 4.6", " 4.3", " 4.0", " 3.7", " 3.3", " 3.0", " 2.7", " 2.5", " 2.3",
         " 2.1", " 2.0"]
RATE_COLS = [2, 8, 14, 19, 24, 29, 34, 39]


class Canvas:
    def __init__(self):
        self.ch = [[0] * 80 for _ in range(25)]
        self.at = [[0] * 80 for _ in range(25)]
        for i in range(80 * 25):
            self.put(i % 80, i // 80, FILL_A if i & 1 else FILL_B, C[0])
        for row, text in ((0, ""), (24, BOTTOM_LINE)):
            t = text.ljust(80)
            for c in range(80):
                self.put(c, row, ord(t[c]) if t[c] != "\xB3" else 0xB3, C[1])

    def put(self, col, row, ch, attr):
        self.ch[row][col], self.at[row][col] = ch, attr

    def text(self, col, row, s, attr):
        for i, b in enumerate(s.encode("latin-1")):
            self.put(col + i, row, b, attr)

    def item(self, col, row, text, flags):
        """An item text with its markup in colour 6 + flags and 10 + flags."""
        n, h = C[6 + flags], C[10 + flags]
        cur, hot = n, False
        for b in text.encode("latin-1"):
            if b == ord("~"):
                cur = h if cur == n else n
            elif b == ord("&"):
                hot = True
            else:
                self.put(col, row, b, h if hot else cur)
                col, hot = col + 1, False

    def button(self, col, row, text, selected, disabled=False):
        flags = 0x08 | (0x02 if selected else 0) | (0x01 if disabled else 0)
        n, h = C[6 + flags], C[10 + flags]
        hot = False
        for b in text.encode("latin-1"):
            if b == ord("&"):
                hot = True
                continue
            self.put(col, row, b, h if hot else n)
            shade = self.at[row + 1][col + 1] & 0xF0
            self.put(col + 1, row, BUTTON_RIGHT, shade)
            self.put(col + 1, row + 1, BUTTON_BOTTOM, shade)
            col, hot = col + 1, False

    def window(self, frame, x, y, w, h, title="", shadow=True):
        f = frame
        self.put(x, y, f[0], C[3])
        for c in range(1, w - 1):
            self.put(x + c, y, f[1], C[3])
        self.put(x + w - 1, y, f[2], C[3])
        for r in range(1, h + 1):
            self.put(x, y + r, f[3], C[3])
            for c in range(1, w - 1):
                self.put(x + c, y + r, 0x20, C[4])
            self.put(x + w - 1, y + r, f[4], C[3])
        self.put(x, y + h + 1, f[5], C[3])
        for c in range(1, w - 1):
            self.put(x + c, y + h + 1, f[6], C[3])
        self.put(x + w - 1, y + h + 1, f[7], C[3])
        if shadow:
            for r in range(1, h + 2):
                self.at[y + r][x + w] = self.at[y + r][x + w + 1] = C[5]
            for c in range(2, w + 2):
                self.at[y + h + 2][x + c] = C[5]
        if title:
            # The length counts a leading 0xFF, which is not drawn and takes no cell.
            start = (w - len(title)) // 2
            self.text(x + start, y, title.lstrip("\xff"), C[2])

    def screen(self):
        chars = [decode_cells(bytes(r)) for r in self.ch]
        return Screen(chars=chars, attrs=[list(r) for r in self.at])


def bar(canvas, current):
    for i, (col, text) in enumerate(BAR):
        canvas.item(col, 0, text, 0x02 if i == current else 0)


def driver(canvas, current, disabled=(1, 10)):
    canvas.window(SINGLE, 1, 1, 26, 13)
    sep = "\xC3" + "\xC4" * 24 + "\xB4"
    canvas.text(1, 4, sep, C[3])
    canvas.text(1, 8, sep, C[3])
    for i, (row, text) in enumerate(DRIVER):
        flags = (0x02 if i == current else 0) | (0x01 if i in disabled else 0)
        canvas.item(2, 1 + row, text, flags)


def pull_down(canvas, col, width, items, current):
    canvas.window(SINGLE, col, 1, width, len(items))
    for i, (row, text) in enumerate(items):
        canvas.item(col + 1, 1 + row, text, 0x02 if i == current else 0)


def rate_grid(canvas, current):
    canvas.window(SINGLE, 4, 10, 45, 4)
    for i, t in enumerate(RATES):
        canvas.item(4 + RATE_COLS[i // 4], 10 + 1 + i % 4, t, 0x02 if i == current else 0)


def exit_question(canvas, current=0):
    x, y = (80 - 4 - 40) // 2, 4
    canvas.window(DOUBLE, x, y, 40, 6, "\xff Exit ")
    canvas.text(x + 4, y + 2, "Do you really want to exit from", C[4])
    canvas.text(x + 4, y + 3, " The Orlomir?", C[4])
    canvas.button(x + 13, y + 5, " &Yes ", current == 0)
    canvas.button(x + 21, y + 5, " &No ", current == 1)


def plain_box(canvas, title, lines):
    """A message box in the plain dialog palette (entries 22..33 on 2..13, no shadow) with
    the selection-colour swap applied (16 <-> 34): centred, row 7, 35 wide, 6 rows, one
    "   Ok   " button at column 13, row 5."""
    global C
    saved = dict(C)
    plain = [0x30, 0xB6, 0xB2, 0xFF, 0xB2, 0xB2, 0xB5, 0x76, 0xB3, 0xB3, 0xB5, 0x70]
    for i, v in enumerate(plain):
        C[2 + i] = v
    C[16] = 0xE2
    x, y = (80 - 4 - 35) // 2, 7
    canvas.window(DOUBLE, x, y, 35, 6, title, shadow=False)
    for i, line in enumerate(lines):
        canvas.text(x + 2, y + 2 + i, line, C[4])
    canvas.button(x + 13, y + 5, "   Ok   ", True)
    C = saved


# The plain dialog palette: entries 22..33 on 2..13 (title, frame, interior, no shadow,
# item colours), and the notice palette: entries 89..92 on 2..5.
PLAIN = dict(zip(range(2, 14), [0x30, 0xB6, 0xB2, 0xFF, 0xB2, 0xB2, 0xB5, 0x76, 0xB3, 0xB3, 0xB5, 0x70]))
NOTICE = {2: 0x70, 3: 0x70, 4: 0x70, 5: 0x00}
NOTICE_TEXT = 0x76                      # colour 84
INDICATOR, BOTTOM_LINE_BLANK = 0x50, 0x70   # colours 103 and 81
SELECTED_BUTTON_SWAPPED = 0xE2          # colour 34, on 16 while the selection swap is in force
# The DOS Tables window's own colours (docs/architecture.md): the marked code 77, the
# cursor code 78.
MARK, CURSOR = 0xE6, 0x30


class palette:
    """Colour entries replaced for the drawing inside the with-block."""

    def __init__(self, entries):
        self.entries = entries

    def __enter__(self):
        self.saved = dict(C)
        C.update(self.entries)

    def __exit__(self, *exc):
        C.clear()
        C.update(self.saved)


def notice(canvas, width, rows, lines):
    """A macro notice: centred, double frame, " Message ", the body from column 2 of the
    second interior row in colour 84, drawn with entries 2..5 exchanged with 89..92."""
    x, y = (80 - 4 - width) // 2, (25 - 2 - rows) // 2
    with palette(NOTICE):
        canvas.window(DOUBLE, x, y, width, rows, "\xff Message ")
    for i, line in enumerate(lines):
        canvas.text(x + 2, y + 2 + i, line, NOTICE_TEXT)


def indicator(canvas, on):
    canvas.text(73, 24, "<MACRO>" if on else " " * 7, INDICATOR if on else BOTTOM_LINE_BLANK)


WAITING = ["You've pressed the MacroStart key. Now you can:", "1) Press F10 and exit the macro mode",
           "2) Press any key you want to connect with some",
           "key sequence, then that key sequence followed by F10."]

DOS_SEPARATOR = "\xC7" + "\xC4" * 19 + "\xB6"
DOS_LEGEND = ["Ins          mark", "Enter         map", "Click        mark", "Right+Click   map"]
DOS_ITEMS = [" &Upcase Table    ", " &Sort Table      "]
DOS_OPERATIONS = [" &Edit Object     ", " &Import from DOS ", " Restore &Default ", " Return - ~Escape~ "]


def upcase_values(changes=None):
    """Code -> shown table value of the built-in Upcase Table (none below 0x80)."""
    v = {c: None for c in range(0x80)}
    v.update({c: c for c in range(0x80, 0x100)})
    for i in range(16):
        v[0xA0 + i], v[0xE0 + i] = 0x80 + i, 0x90 + i
    v.update({0xF1: 0xF0, 0xF7: 0xF6, 0xF9: 0xF8})
    v.update(changes or {})
    return v


def sort_values(changes=None, builtin=True):
    """Code -> sort weight: the built-in Sort Table, or the identity (DOSBox's 6506h table)."""
    v = {c: c for c in range(0x100)}
    if builtin:
        v.update({c: c - 0x20 for c in range(0x61, 0x7B)})
        for i in range(16):
            v[0xA0 + i], v[0xE0 + i] = 0x80 + i, 0x90 + i
        v.update({0xF1: 0xF0, 0xF3: 0xF2, 0xF5: 0xF4, 0xF7: 0xF6})
    v.update(changes or {})
    return v


def dos_tables(canvas, table, operation, cursor, mark, values, editing=False):
    """The DOS Tables window at column 1, row 2 (21 wide, 13 rows) with the operations of
    `table` (0 Upcase, 1 Sort) inside it and the table window at column 24, row 2 (51 wide,
    16 rows), all in the plain palette without shadows; while editing the selection colours
    are exchanged (8 with 9, 12 with 13)."""
    entries = dict(PLAIN)
    if editing:
        entries[8], entries[9], entries[12], entries[13] = entries[9], entries[8], entries[13], entries[12]
    with palette(entries):
        canvas.window(DOUBLE, 1, 2, 21, 13, "\xff DOS Tables ", shadow=False)
        canvas.text(1, 5, DOS_SEPARATOR, C[3])
        canvas.text(1, 10, DOS_SEPARATOR, C[3])
        for i, line in enumerate(DOS_LEGEND):
            canvas.text(3, 11 + i, line, C[4])
        for i, text in enumerate(DOS_ITEMS):
            canvas.item(3, 3 + i, text, 0x02 if i == table else 0)
        for i, text in enumerate(DOS_OPERATIONS):
            canvas.item(3, 6 + i, text, 0x02 if i == operation else 0)
        canvas.window(DOUBLE, 24, 2, 51, 16, [" Upcase Table ", " Sort Table "][table], shadow=False)

        def code(c, attr):
            col, row = 25 + 3 * (c % 16), 3 + c // 16
            canvas.put(col, row, 0x20, (C[4] & 0x0F) | (attr & 0xF0))
            canvas.put(col + 1, row, c, attr)
            canvas.put(col + 2, row, 0x20 if values[c] is None else values[c], attr)

        for c in range(256):
            code(c, C[4])
        code(mark, MARK)
        code(cursor, CURSOR)


def dos_import_box(canvas, lines):
    """The " Message " box of Import from DOS. Opened inside the DOS Tables window, whose
    plain palette is in force, its own exchange of 2..13 with 22..33 gives it the normal
    colours with a shadow; the selection swap it applies puts entry 34 on the button."""
    x, y = (80 - 4 - 35) // 2, 7
    canvas.window(DOUBLE, x, y, 35, 6, "\xff Message ")
    for i, line in enumerate(lines):
        canvas.text(x + 2, y + 2 + i, line, C[4])
    with palette({16: SELECTED_BUTTON_SWAPPED}):
        canvas.button(x + 13, y + 5, "   Ok   ", True)

# The selectors. Lists and right-hand windows in the alternate title, frame, interior and
# shadow colours (entries 35..38 on 2..5: no shadow); buttons of the operations column at
# column 20; the ASCII Table's own entries 72 (character), 73 (marked), 104 (current);
# keyboard keys in 81 with their shadow in 72.
FONT_OPS = [(4, " &Edit   "), (6, " &Delete "), (8, " &Rename "), (10, " Load   "),
            (12, " Save   "), (14, " &Scale  "), (16, " &Copy   "), (18, " &PstOvr ")]
KEYBOARD_OPS = [(4, " &Edit   "), (6, " &Delete "), (8, " &Rename "), (10, " Load   "),
                (12, " Save   "), (14, " &Copy   "), (20, " &Shift ")]
SHIPPED_FONTS = [("Vesk:8x08", True), ("Vesk:8x14", False), ("Vesk:8x16", True)]
SHIPPED_LAYOUTS = [("Vesk:English", True), ("Vesk:Russian", True), ("Vesk:Alternate", True),
                   ("Vesk:Ukrainian", False)]
# The Russian layout's unshifted half as documented (position 0 = scan code 1).
RUSSIAN = bytes.fromhex(
    "ff31323334353637383930 2d3d0901a9e6e3aaa5ada3e8e9a7e5ea3600e4eba2a0afe0aeaba4a6ed60005cefe7e1aca8e2eca1eef1"
    .replace(" ", ""))
LEGENDS = "~1234567890-=\\QWERTYUIOP[]ASDFGHJKL;'ZXCVBNM,.?"
SCANS = ([0x29] + list(range(0x02, 0x0E)) + [0x2B] + list(range(0x10, 0x1C)) +
         list(range(0x1E, 0x29)) + list(range(0x2C, 0x36)))
PICTURE = [[14, "\xDE\x11\xC4"], ["\xDETab ", 12], ["\xDECaps ", 11, "\xDEEnter"],
           ["\xDEShift ", 10, "\xDE Shift "],
           ["\xDECtrl\xDEAlt\xDE" + " " * 26 + "\xDEAlt\xDECtrl"]]


def entry_texts(objects, new_text):
    out = []
    for name, marked in objects:
        name = name.ljust(16).replace("~", "_").replace("&", "_")
        out.append(" " + name + "~" if marked else "~ " + name)
    out.append(" " + new_text)
    return out + [" " * 17] * (19 - len(out))


def ascii_table(canvas, current=0, marked=()):
    for r in range(16):
        for x in range(33):
            col, row = 32 + x, 4 + r
            code = r * 16 + x // 2
            if x & 1:
                a = C[104] if code == current else C[73] if code in marked else C[72]
                canvas.put(col, row, code, a | 0x08)
            else:
                lit = (x < 32 and code == current) or (x > 0 and code - 1 == current)
                canvas.put(col, row, 0x20, C[104] if lit else C[4])
    canvas.text(32, 20, "\xC4" * 33, C[3])
    canvas.put(33, 21, ord('"'), C[4])
    canvas.put(34, 21, current, C[4] | 0x08)
    canvas.text(35, 21, '" Hex:%02X Dec:%03d Bin:%s' % (current, current, format(current, "08b")), C[4])


def keyboard_picture(canvas, half, col=31, row=4):
    key = 0
    for r, parts in enumerate(PICTURE):
        x, y = col, row + 2 * r
        for part in parts:
            if isinstance(part, int):
                for _ in range(part):
                    canvas.put(x, y, 0xDE, C[3])
                    for dx, ch, extra in ((1, ord(LEGENDS[key]), 0), (2, half[SCANS[key] - 1], 0x08)):
                        canvas.put(x + dx, y, ch, C[81] | extra)
                        canvas.put(x + dx, y + 1, 0xDF, C[72])
                    x, key = x + 3, key + 1
            else:
                for ch in part.encode("latin-1"):
                    if ch == 0xDE:
                        canvas.put(x, y, ch, C[3])
                    else:
                        canvas.put(x, y, ch, C[81])
                        canvas.put(x, y + 1, 0xDF, C[72])
                    x += 1


# The State Window box of the Russian layout as shipped (hot key right Shift, Press-Drop/
# Toggle, the border on with colour 01, no sound, click, text or LED): its items at their
# documented places in the box (31, 14), none selected, drawn with entries 63..70 on 6..13.
RUSSIAN_STATE = [(1, 1, "Hot&Key: rShift"), (1, 2, "&Condition: ~~Press-Drop/Toggle"),
                 (1, 3, "&Sound: ~~OFF   "), (1, 4, "Cl&ick: ~~OFF"), (1, 5, "&Border: ~~ON "),
                 (13, 5, "$~~01"), (1, 6, "Te&xt: ~~Left-Top    "), (20, 6, '"   "'),
                 (1, 7, "&Lock LED: ~~*~~~~*"), (14, 7, "~~Set   ")]


def state_box(canvas, items):
    with palette({6 + i: C[63 + i] for i in range(8)}):
        for col, row, text in items:
            canvas.item(31 + col, 14 + row, text, 0)


def selector(canvas, font, objects, current, ops_current, ops_focus, height=16, char=0,
             after_box=False):
    """The font or keyboard selector as it opens (the operations column focused or not).
    The focus moving to the column toggles the selection-colour swap (16 with 34, 8 with 9,
    12 with 13). A plain message box shown before (after_box) applied the swap on opening
    and again on closing, which left 8, 9, 12 and 13 as they were (its own palette swap of
    2..13 went around it) but 16 with 34's colour: the toggle then gives 16 its own back."""
    global C
    saved = dict(C)
    for i in range(4):
        C[2 + i] = saved[35 + i]
    if after_box:
        C[16], C[34] = C[34], C[16]
    if ops_focus:
        for a, b in ((16, 34), (8, 9), (12, 13)):
            C[a], C[b] = C[b], C[a]
    canvas.window(DOUBLE, 0, 2, 30, 19, " Select Font " if font else " Select Keyboard ", shadow=False)
    for r in range(3, 22):
        canvas.put(19, r, 0xB3, C[3])
    canvas.put(19, 22, 0xCF, C[3])
    on_new = current == len(objects)
    ops = FONT_OPS if font else KEYBOARD_OPS
    # The font selector's Edit and Scale wait for the font tools; Delete, Rename and Save need
    # an object.
    off = ({0, 5} if font else set()) | ({1, 2, 4} if on_new else set())
    for i, (row, text) in enumerate(ops):
        canvas.button(20, row, text, i == ops_current, disabled=i in off)
    if font:
        canvas.text(20, 21, "Size:8x%02d" % height, C[4])
        canvas.window(DOUBLE, 31, 2, 35, 19, " ASCII Table ", shadow=False)
        ascii_table(canvas, char)
    else:
        canvas.window(STATE, 31, 2, 46, 19, " Keyboard ", shadow=False)
        canvas.window(STATE, 31, 14, 46, 7, " State Window ", shadow=False)
        state_box(canvas, RUSSIAN_STATE)
        keyboard_picture(canvas, RUSSIAN)
    texts = entry_texts(objects, "~<<< New Font >>~>" if font else "~<<New Keyboard>~>")
    for i, t in enumerate(texts):
        flags = 0x01 if i > len(objects) else 0x02 if i == current else 0
        canvas.item(1, 3 + i, t, flags)
    C = saved


def with_field(items, index, value):
    """Items with the value field of one item replaced (same width)."""
    out = list(items)
    row, text = out[index]
    a = text.index("~~") + 2
    b = text.index("~~", a)
    out[index] = (row, text[:a] + value.ljust(b - a)[:b - a] + text[b:])
    return out


def build():
    screens = {}

    def make(name, *steps):
        cv = Canvas()
        for s in steps:
            s(cv)
        screens[name] = cv.screen()

    make("start", lambda c: bar(c, 0))
    make("save_failed", lambda c: bar(c, 0), lambda c: plain_box(
        c, "\xff Error ", ["Cannot write the program file.", "  The old file is unchanged."]))
    make("read_only", lambda c: bar(c, 0), lambda c: plain_box(
        c, "\xff Error ", ["The program file is read-only.", "    Nothing was written."]))
    # A font file named on the command line that is none: the box names it on its second
    # line, centred in the box's 31 columns of text.
    for name in ("BAD.FNT", "BIG.FNT", "EMPTY.FNT", "NONE.FNT", "FONTS.FNT"):
        make("wrong_font_" + name.split(".")[0].lower(), lambda c: bar(c, 0), lambda c, n=name: plain_box(
            c, "\xff Wrong File ", ["     Invalid Font File", " " * ((31 - len(n)) // 2) + n]))
    make("setup_save", lambda c: bar(c, 4), lambda c: pull_down(c, 43, 24, SETUP, 6))
    make("setup_save_failed", lambda c: bar(c, 4), lambda c: pull_down(c, 43, 24, SETUP, 6),
         lambda c: plain_box(c, "\xff Error ",
                             ["Cannot write the program file.", "  The old file is unchanged."]))
    make("driver", lambda c: bar(c, 0), lambda c: driver(c, 0))
    # A driver resident: Install disabled, the selection normalised onto Uninstall.
    make("driver_resident", lambda c: bar(c, 0), lambda c: driver(c, 1, disabled=(0, 10)))
    make("setup", lambda c: bar(c, 4), lambda c: pull_down(c, 43, 24, SETUP, 0))
    make("help", lambda c: bar(c, 5), lambda c: pull_down(c, 51, 14, HELP, 0))
    # Alt-F with the shipped settings: the New entry (font index 3) is the cursor, the list
    # has the focus; the operations column shows Edit as its current (never opened yet).
    make("fonts", lambda c: bar(c, 1), lambda c: selector(c, True, SHIPPED_FONTS, 3, 0, False))
    # VESK /f: the operations column has the focus, normalised past the disabled buttons.
    make("fonts_start", lambda c: bar(c, 1), lambda c: selector(c, True, SHIPPED_FONTS, 3, 3, True))
    # A font file named on the command line: added, current, the column on Delete.
    # (The file that was no font showed its Wrong File box first.)
    make("fonts_loaded", lambda c: bar(c, 1), lambda c: selector(
        c, True, SHIPPED_FONTS + [("NEW14", False)], 3, 1, True, height=14, after_box=True))
    # VESK /k: Russian (layout index 1) under the cursor, its unshifted half in the picture.
    make("keyboards", lambda c: bar(c, 2), lambda c: selector(c, False, SHIPPED_LAYOUTS, 1, 0, False))
    make("bar_exit", lambda c: bar(c, 6))
    make("exit", lambda c: bar(c, 6), exit_question)
    make("exit_no", lambda c: bar(c, 6), lambda c: exit_question(c, 1))
    # NumLock cycled once from the shipped OFF: " (--".
    global DRIVER
    shipped = DRIVER
    DRIVER = with_field(shipped, 8, " (--")
    make("driver_numlock_1", lambda c: bar(c, 0), lambda c: driver(c, 8))
    make("driver_saved", lambda c: bar(c, 0), lambda c: driver(c, 0))
    DRIVER = with_field(shipped, 8, " (ON")
    make("driver_numlock_2", lambda c: bar(c, 0), lambda c: driver(c, 8))
    DRIVER = shipped
    make("driver_numlock_3", lambda c: bar(c, 0), lambda c: driver(c, 8))
    make("rate_grid", lambda c: bar(c, 0), lambda c: driver(c, 6), lambda c: rate_grid(c, 0))
    DRIVER = with_field(shipped, 6, " 2.5")
    make("driver_rate_2_5", lambda c: bar(c, 0), lambda c: driver(c, 6))
    # Then FastKey chosen once: OFF, Repeat Rate and Delay Value disabled.
    DRIVER = with_field(with_field(shipped, 6, " 2.5"), 5, "(OFF")
    make("driver_fastkey_off", lambda c: bar(c, 0), lambda c: driver(c, 5, disabled=(1, 6, 7, 10)))
    DRIVER = shipped
    global SETUP
    setup_shipped = SETUP
    SETUP = with_field(setup_shipped, 5, "EGA")
    make("setup_ega", lambda c: bar(c, 4), lambda c: pull_down(c, 43, 24, SETUP, 5))
    make("setup_ega_start", lambda c: bar(c, 4), lambda c: pull_down(c, 43, 24, SETUP, 0))
    SETUP = setup_shipped
    make("setup_vga", lambda c: bar(c, 4), lambda c: pull_down(c, 43, 24, SETUP, 5))

    # Macros.
    make("macro_waiting", lambda c: bar(c, 0), lambda c: indicator(c, True),
         lambda c: notice(c, 57, 6, WAITING))
    make("macro_recorded", lambda c: bar(c, 0), lambda c: indicator(c, False),
         lambda c: notice(c, 30, 3, ["Macro Sequence recorded Ok"]))
    make("macro_failed", lambda c: bar(c, 0), lambda c: indicator(c, False),
         lambda c: notice(c, 35, 3, ["Failed to record Macro Sequence"]))
    make("macro_indicator", lambda c: bar(c, 0), lambda c: indicator(c, True))
    make("start_indicator_off", lambda c: bar(c, 0), lambda c: indicator(c, False))
    # The long recording: NumLock stepped twice (OFF, --, ON) when the store filled up.
    DRIVER = with_field(shipped, 8, " (ON")
    make("macro_full", lambda c: bar(c, 0), lambda c: driver(c, 8), lambda c: indicator(c, False),
         lambda c: notice(c, 39, 3, ["Macro store full, recording stopped"]))
    DRIVER = shipped

    # DOS Tables. The Upcase Table as built in, cursor and mark on 0x80.
    make("dos_upcase", lambda c: bar(c, 3), lambda c: dos_tables(c, 0, 0, 0x80, 0x80, upcase_values()))
    # 'A' marked with the mouse, 0xF2..0xF4 mapped to 'A'..'C', then Right from 0xFF to 0x00.
    edited = {0xF2: 0x41, 0xF3: 0x42, 0xF4: 0x43}
    make("dos_upcase_edited", lambda c: bar(c, 3),
         lambda c: dos_tables(c, 0, 0, 0x00, 0x44, upcase_values(edited), editing=True))
    # The Sort Table imported from DOSBox (the identity), Import current.
    make("dos_sort_imported", lambda c: bar(c, 3),
         lambda c: dos_tables(c, 1, 1, 0x00, 0x00, sort_values(builtin=False)))
    mapped = {0xA0 + i: 0x80 + i for i in range(16)}
    make("dos_sort_mapped", lambda c: bar(c, 3),
         lambda c: dos_tables(c, 1, 0, 0xB0, 0x90, sort_values(mapped, builtin=False), editing=True))
    # Then a click on 0xE0 with the right button held: mapped to the mark, cursor and mark on.
    make("dos_sort_right_click", lambda c: bar(c, 3),
         lambda c: dos_tables(c, 1, 0, 0xE1, 0x91, sort_values({**mapped, 0xE0: 0x90}, builtin=False),
                              editing=True))
    make("dos_sort_default", lambda c: bar(c, 3), lambda c: dos_tables(c, 1, 2, 0xE1, 0x91, sort_values()))
    make("dos_import_box", lambda c: bar(c, 3),
         lambda c: dos_tables(c, 0, 1, 0x80, 0x80, upcase_values(edited)),
         lambda c: dos_import_box(c, ["DOS gave no upper-case table", "of 128 bytes: nothing changed."]))
    # DOSBox-X answers 6504h with an identity table of 128 bytes: Import takes it.
    make("dos_upcase_imported_identity", lambda c: bar(c, 3),
         lambda c: dos_tables(c, 0, 1, 0x80, 0x80, {**upcase_values(), **{k: k for k in range(0x80, 0x100)}}))
    make("dos_upcase_after_import", lambda c: bar(c, 3),
         lambda c: dos_tables(c, 0, 1, 0x80, 0x80, upcase_values(edited)))
    make("bar_dos", lambda c: bar(c, 3))
    return screens


def main():
    for name, screen in build().items():
        with open(os.path.join(HERE, name + ".txt"), "w", encoding="utf-8") as f:
            f.write("# Derived from the documented layout by make_expected.py.\n")
            f.write(screen.to_text())


if __name__ == "__main__":
    main()
