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
     17: 0xE1, 18: 0xE5, 19: 0xE1, 20: 0xE5, 21: 0xE1}
FILL_A, FILL_B, BUTTON_BOTTOM, BUTTON_RIGHT = 0xDC, 0xDF, 0xDF, 0xDC
SINGLE = [0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9]
DOUBLE = [0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC]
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

    def button(self, col, row, text, selected):
        flags = 0x08 | (0x02 if selected else 0)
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
    make("bar_fonts", lambda c: bar(c, 1))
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
