// The file selector on a simulated DOS: list order (".." first however DOS lists it) and
// row texts, the details line, list keys and mouse, the focus cycle and its colours,
// changing directories and drives, the path fall-backs, the entry limit and the
// critical-error handler.
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/fake_dos_files.h"
#include "platform/memory_map.h"
#include "scripted_ui.h"
#include "ui/file_list.h"
#include "ui/file_selector.h"

namespace {

using namespace ui;

// The selector's window: 48 x 16 centred on 80 x 25, so its frame corner is (14, 3).
constexpr uint8_t WX = 14, WY = 3;
constexpr uint8_t FIELD_COL = WX + 3, FIELD_ROW = WY + 3;
constexpr uint8_t LIST_COL = WX + 3, LIST_ROW = WY + 6, SEPARATOR_COL = WX + 18, SECOND_COL = WX + 19;
constexpr uint8_t SCROLL_ROW = WY + 14, DETAILS_ROW = WY + 16;
// Colour indices as documented for the selector.
constexpr uint8_t C_DETAILS = 74, C_FIELD = 75, C_CURRENT = 77, C_ENTRY = 78, C_CURRENT_UNFOCUSED = 80,
                  C_PROMPT = 81, C_SEPARATOR = 105, C_SELECTED_BUTTON = 16, C_UNSELECTED_SWAP = 50;
constexpr uint8_t BUTTON_COL = 50;

struct FileSelector : ScriptedUi {
    sim::FakeDosFiles dos;
    char buffer[128];
    InputLine field = {input_flag::REPLACE_FIRST, C_FIELD, 3, 3, buffer, 31, 128, 0, 0};
    static inline std::string accepted_text;
    static inline int loads = 0;

    static void load(Panel*, PanelItem*, uint16_t) {
        ++loads;
        char name[13];
        current_entry_name(name);
        accepted_text = name;
        end_selector(true);
    }
    static void cancel(Panel*, PanelItem*, uint16_t) { end_selector(false); }
    static void cancel_key(Panel*, const Event&, EventRecord*) { end_selector(false); }

    char t_load[10] = " &Load   ", t_disks[10] = " &Disks  ", t_cancel[9] = " Cancel ";
    PanelItem items[3] = {
        {item_flag::BUTTON, load, nullptr, key::ALT_L, BUTTON_COL, 6, t_load},
        {item_flag::BUTTON, choose_drive, nullptr, key::ALT_D, BUTTON_COL, 9, t_disks},
        {item_flag::BUTTON, cancel, nullptr, key::ESC, BUTTON_COL, 12, t_cancel},
    };
    static constexpr KeyEntry button_keys[] = {{key_prev, key::UP}, {key_next, key::DOWN},
                                               {key_activate, key::ENTER}, {cancel_key, key::ESC},
                                               {nullptr, 0}};
    Panel buttons = {nullptr, nullptr, nullptr, 0, panel_flag::KEYS, nullptr, items, 3, nullptr, nullptr, nullptr, 0};
    WindowDef window = {&frame_double, CENTRED, CENTRED, 48, 16, " Load "};
    FileSelectorParams params = {&buttons, button_keys, &field, "*.kbd", memory_map::file_list(), C_SEPARATOR,
                                 0x11, 0x10, 0x0C, 0xB0, 0xFE, &window};

    void SetUp() override {
        ScriptedUi::SetUp();
        dos = sim::FakeDosFiles{};
        dos.attach(bios);
        beeps = 0;
        loads = 0;
        accepted_text.clear();
        set_field("");
        sim::pc().hook(0x29, [this](Regs& r) {
            if (r.al == 0x07) ++beeps;
        });
    }
    int beeps = 0;

    void set_field(const std::string& s) {
        std::memset(buffer, ' ', sizeof buffer);
        std::memcpy(buffer, s.data(), s.size());
    }
    std::string field_text() const {
        std::string s(buffer, sizeof buffer);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    bool run() { return select_file(params); }

    // The 15 characters of list place i (0..15) on the screen, and its attribute.
    std::string place(int i) const { return text(LIST_ROW + i % 8, i < 8 ? LIST_COL : SECOND_COL, 15); }
    uint8_t place_attr(int i) const { return attr(LIST_ROW + i % 8, i < 8 ? LIST_COL : SECOND_COL); }
    std::string details() const { return text(DETAILS_ROW, WX + 1, 46); }
    // Column of the scroll bar's thumb (0 .. 30), or -1.
    int thumb() const {
        for (int c = 0; c < 31; ++c)
            if (bios.ch(SCROLL_ROW, LIST_COL + c) == 0xFE) return c;
        return -1;
    }
    // Screen row of the list place whose attribute marks it current, or -1.
    int current_place() const {
        for (int i = 0; i < 16; ++i)
            if (place_attr(i) == colour(C_CURRENT) || place_attr(i) == colour(C_CURRENT_UNFOCUSED)) return i;
        return -1;
    }
    static std::string pad(const std::string& s) { return s + std::string(15 - s.size(), ' '); }
    // Files N00.KBD, N01.KBD, ... in the root (which lists no "..").
    void numbered_files(int n) {
        for (int i = 0; i < n; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "C:\\N%02d.KBD", i);
            dos.add_file(name, std::vector<uint8_t>(106));
        }
        set_field("C:\\*.kbd");
    }
};

TEST_F(FileSelector, DirectoriesComeFirstThenFilesByExtensionThenName) {
    dos.add_dir("C:\\WORK");
    // Listed by DOS in this order; the selector sorts.
    dos.add_file("C:\\WORK\\Y.KBD", {});
    dos.add_dir("C:\\WORK\\SRC");
    dos.add_file("C:\\WORK\\Z.FNT", {});
    dos.add_dir("C:\\WORK\\DOC");
    dos.add_file("C:\\WORK\\X.KBD", {});
    set_field("C:\\WORK\\*.*");
    std::vector<std::string> rows;
    std::vector<uint8_t> attrs;
    check([&] {
        for (int i = 0; i < 8; ++i) rows.push_back(place(i)), attrs.push_back(place_attr(i));
    });
    EXPECT_FALSE(run());
    EXPECT_EQ(rows, (std::vector<std::string>{pad(".."), pad("DOC"), pad("SRC"), "z          fnt ",
                                              "x          kbd ", "y          kbd ", pad(""), pad("")}));
    EXPECT_EQ(attrs[0], colour(C_CURRENT)) << "the current entry while the list has the focus";
    for (int i = 1; i < 8; ++i) EXPECT_EQ(attrs[i], colour(C_ENTRY)) << i;
    EXPECT_EQ(field_text(), "C:\\WORK\\*.*");
}

TEST_F(FileSelector, DotDotLeadsWhereDosListsItBehindOtherNames) {
    // Listed in name order, as a host directory in DOSBox may be: "!!!", "$$$" and "()"
    // come before "." and "..".
    dos.name_order = true;
    dos.add_dir("C:\\WORK");
    for (const char* d : {"C:\\WORK\\()", "C:\\WORK\\DOC", "C:\\WORK\\$$$", "C:\\WORK\\!!!"}) dos.add_dir(d);
    dos.add_file("C:\\WORK\\A.KBD", {});
    dos.add_file("C:\\WORK\\!.KBD", {});
    set_field("C:\\WORK\\*.*");
    std::vector<std::string> rows;
    std::string details_line;
    check([&] {
        for (int i = 0; i < 8; ++i) rows.push_back(place(i));
        details_line = details();
    });
    EXPECT_FALSE(run());
    EXPECT_EQ(rows, (std::vector<std::string>{pad(".."), pad("!!!"), pad("$$$"), pad("()"), pad("DOC"),
                                              "!          kbd ", "a          kbd ", pad("")}));
    EXPECT_EQ(details_line.substr(0, 27), " .." + std::string(12, ' ') + "   \x10UP--DIR\x11") << "\"..\" is current";
}

TEST_F(FileSelector, SortOrderOfPairs) {
    auto file = [](const char* name) {
        FileEntry e{0x20, {}, 0, 0, 0};
        std::strcpy(e.name, name);
        return e;
    };
    struct Case {
        const char* a;
        const char* b;
        bool b_moves_in_front;
    };
    const Case cases[] = {
        {"B.KBD", "A.KBD", true},
        {"A.KBD", "B.FNT", true},        // extensions first
        {"README", "A.TXT", false},      // no extension before any
        {"ABCDEFGX.KBD", "ABCDEFGA.KBD", true},  // 4 for the extension, the 8th letter is the 12th byte
        {"ABCDEFGH.K", "ABCDEFGH.K", false},
        {"ABCDEFGA.KBD", "ABCDEFGA.KBD", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(sorts_before(file(c.b), file(c.a)), c.b_moves_in_front);
    }
    FileEntry up = file(".."), dir = file("DOC");
    up.attributes = dir.attributes = ATTR_DIRECTORY;
    EXPECT_FALSE(sorts_before(dir, up)) << "\"..\" is never moved behind its neighbour";
    for (const char* name : {"!!!", "$$$", "()", "DOC", "A.B"}) {
        FileEntry before = file(name);
        before.attributes = ATTR_DIRECTORY;
        EXPECT_TRUE(sorts_before(up, before)) << "\"..\" moves in front of " << name;
    }
    EXPECT_TRUE(sorts_before(dir, file("A.KBD"))) << "directories before files";
}

TEST_F(FileSelector, DetailsLineOfFilesAndDirectories) {
    auto time = [](int h, int m) { return uint16_t(h << 11 | m << 5); };
    auto date = [](int y, int mo, int d) { return uint16_t((y - 1980) << 9 | mo << 5 | d); };
    dos.add_dir("C:\\WORK", date(1999, 12, 31), time(23, 59));
    dos.add_dir("C:\\WORK\\SUB", date(1999, 12, 31), time(23, 59));
    dos.add_file("C:\\WORK\\A.KBD", std::vector<uint8_t>(3584), 0x20, date(2001, 2, 3), time(12, 5));
    dos.add_file("C:\\WORK\\B.KBD", std::vector<uint8_t>(106), 0x20, date(1980, 1, 1), time(0, 5));
    dos.add_file("C:\\WORK\\C.KBD", std::vector<uint8_t>(0), 0x20, date(2010, 11, 30), time(11, 59));
    set_field("C:\\WORK\\");
    std::vector<std::string> lines;
    std::vector<uint8_t> attrs;
    for (int i = 0; i < 5; ++i) {
        check([&] { lines.push_back(details()); });
        key(key::DOWN);
    }
    check([&] {
        for (int c = 0; c < 46; ++c) attrs.push_back(attr(DETAILS_ROW, WX + 1 + c));
    });
    EXPECT_FALSE(run());
    // Interior columns 1-15: a blank and the name; 16-29: the size right-aligned in 11 and
    // three blanks, or the directory mark; 30-37 the date; 38-46 the time.
    auto name = [](std::string n) { return " " + n + std::string(14 - n.size(), ' '); };
    auto size = [](std::string n) { return std::string(11 - n.size(), ' ') + n + "   "; };
    const std::string up = "   \x10UP--DIR\x11  ", sub = "   \x10SUB-DIR\x11  ";
    EXPECT_EQ(lines[0], name("..") + up + "31-12-99" + "  11:59p ");
    EXPECT_EQ(lines[1], name("SUB") + sub + "31-12-99" + "  11:59p ");
    EXPECT_EQ(lines[2], name("A.KBD") + size("3584") + "03-02-01" + "  00:05p ");
    EXPECT_EQ(lines[3], name("B.KBD") + size("106") + "01-01-80" + "  00:05a ");
    EXPECT_EQ(lines[4], name("C.KBD") + size("0") + "30-11-10" + "  11:59a ");
    EXPECT_EQ(attrs, std::vector<uint8_t>(46, colour(C_DETAILS)));
}

TEST_F(FileSelector, ListKeysOnShortAndLongLists) {
    struct Case {
        const char* name;
        int entries;
        std::vector<uint16_t> keys;
        int current;      // entry under the cursor
        int first_shown;  // entry at the first place
    };
    const Case cases[] = {
        {"one entry: End", 1, {key::END}, 0, 0},
        {"one entry: Down stays", 1, {key::DOWN, key::DOWN}, 0, 0},
        {"one entry: Up at 0", 1, {key::UP}, 0, 0},
        {"17: End puts the last in the second column", 17, {key::END}, 16, 8},
        {"17: End, Home", 17, {key::END, key::HOME}, 0, 0},
        {"17: End, Up", 17, {key::END, key::UP}, 15, 8},
        {"17: End, Left", 17, {key::END, key::LEFT}, 8, 8},
        {"17: End, Left, Left", 17, {key::END, key::LEFT, key::LEFT}, 0, 0},
        {"17: Right, Right", 17, {key::RIGHT, key::RIGHT}, 16, 8},
        {"19: Down 16 times scrolls one column", 19, std::vector<uint16_t>(16, key::DOWN), 16, 8},
        {"19: Right past the end acts as End", 19, {key::RIGHT, key::RIGHT, key::RIGHT}, 18, 8},
        {"19: Left below 0 acts as Home", 19, {key::DOWN, key::LEFT}, 0, 0},
        {"24: End", 24, {key::END}, 23, 8},
        {"25: End", 25, {key::END}, 24, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();  // a fresh disk and list each time
        numbered_files(c.entries);
        int current = -1;
        std::string first;
        key(key::HOME);  // the list keeps its place from the previous run when it fits
        for (uint16_t k : c.keys) key(k);
        check([&] {
            current = current_place();
            first = place(0);
        });
        run();
        char want_first[16];
        std::snprintf(want_first, sizeof want_first, "n%02d        kbd ", c.first_shown);
        EXPECT_EQ(first, want_first);
        EXPECT_EQ(current, c.current - c.first_shown);
    }
}

TEST_F(FileSelector, ScrollBarThumbFollowsTheCursor) {
    numbered_files(17);
    std::vector<int> thumbs;
    std::string bar;
    auto look = [&] { thumbs.push_back(thumb()); };
    check(look);
    key(key::RIGHT);
    check(look);
    key(key::END);
    check(look);
    check([&] { bar = text(SCROLL_ROW, LIST_COL, 31); });
    run();
    // 1 + current x 28 / (count - 1)
    EXPECT_EQ(thumbs, (std::vector<int>{1, 1 + 8 * 28 / 16, 29}));
    EXPECT_EQ(bar, "\x11" + std::string(28, '\xB0') + "\xFE\x10");

    SetUp();
    numbered_files(1);
    int one = 0;
    check([&] { one = thumb(); });
    run();
    EXPECT_EQ(one, -1) << "no thumb with one entry";
}

TEST_F(FileSelector, EnterOnDotDotGoesUpWithTheDirectoryLeftSelected) {
    dos.add_dir("C:\\WORK");
    for (const char* d : {"C:\\WORK\\AAA", "C:\\WORK\\BBB", "C:\\WORK\\CCC", "C:\\WORK\\CCC\\INNER"}) dos.add_dir(d);
    dos.add_file("C:\\WORK\\CCC\\IN.KBD", {});
    set_field("C:\\WORK\\CCC\\*.kbd");
    std::string field_up, field_root, current_up, root_first;
    key(key::ENTER);  // on "..": up to C:\WORK
    check([&] {
        field_up = std::string(buffer, 14);
        current_up = place(current_place());
    });
    key(key::HOME);
    key(key::ENTER);  // ".." again: the root, which has no ".."
    check([&] {
        field_root = std::string(buffer, 8);
        root_first = place(0);
    });
    run();
    EXPECT_EQ(field_up, "C:\\WORK\\*.kbd ");
    EXPECT_EQ(current_up, pad("CCC"));
    EXPECT_EQ(field_root, "C:\\*.kbd");
    EXPECT_EQ(root_first, pad("WORK"));
}

TEST_F(FileSelector, EnterOnADirectoryGoesDownOnAFileMovesToTheButtons) {
    dos.add_dir("C:\\WORK");
    dos.add_dir("C:\\WORK\\SUB");
    dos.add_file("C:\\WORK\\SUB\\A.KBD", {});
    dos.add_file("C:\\WORK\\TOP.KBD", {});
    set_field("C:\\WORK\\*.kbd");
    std::string field_down;
    uint8_t load_attr = 0;
    key(key::DOWN);   // SUB
    key(key::ENTER);  // into it
    check([&] { field_down = field_text(); });
    key(key::DOWN);   // A.KBD
    key(key::ENTER);  // a file: the focus goes to the first button
    check([&] { load_attr = attr(6, BUTTON_COL); });
    key(key::ENTER);  // which loads
    EXPECT_TRUE(run());
    EXPECT_EQ(field_down, "C:\\WORK\\SUB\\*.kbd");
    EXPECT_EQ(load_attr, colour(C_SELECTED_BUTTON));
    EXPECT_EQ(accepted_text, "A.KBD");
}

TEST_F(FileSelector, FocusCycleAndButtonColours) {
    dos.add_file("C:\\A.KBD", {});
    set_field("C:\\*.kbd");
    struct Look {
        uint8_t name_label, files_label, load, disks, cancel;
        bool cursor_in_field;
    };
    std::vector<Look> looks;
    auto look = [&] {
        // The labels' second letters and the buttons' leading blanks (not their hot letters).
        looks.push_back({attr(WY + 2, WX + 4), attr(WY + 5, WX + 4), attr(6, BUTTON_COL),
                         attr(9, BUTTON_COL), attr(12, BUTTON_COL), bios.cursor_row() == FIELD_ROW});
    };
    check(look);  // list
    for (int i = 0; i < 5; ++i) {
        key(key::TAB);  // buttons 1, 2, 3, name field, list
        check(look);
    }
    key(key::SHIFT_TAB);  // back to the name field
    check(look);
    run();
    ASSERT_EQ(looks.size(), 7u);
    // The file selector palette puts entries 39..49 on 2..12: labels in 45 (6 + selected 2 = 8 -> 45).
    const uint8_t label = colour(39 + 6 - 2), label_selected = colour(39 + 8 - 2);
    const uint8_t plain = colour(14), selected = colour(C_SELECTED_BUTTON), dimmed = colour(C_UNSELECTED_SWAP);
    auto expect = [&](int i, uint8_t name, uint8_t files, uint8_t l, uint8_t d, uint8_t c, bool cursor) {
        SCOPED_TRACE(i);
        EXPECT_EQ(looks[i].name_label, name);
        EXPECT_EQ(looks[i].files_label, files);
        EXPECT_EQ(looks[i].load, l);
        EXPECT_EQ(looks[i].disks, d);
        EXPECT_EQ(looks[i].cancel, c);
        EXPECT_EQ(looks[i].cursor_in_field, cursor);
    };
    expect(0, label, label_selected, dimmed, plain, plain, false);
    expect(1, label, label, selected, plain, plain, false);
    expect(2, label, label, plain, selected, plain, false);
    expect(3, label, label, plain, plain, selected, false);
    expect(4, label_selected, label, plain, plain, dimmed, true);
    expect(5, label, label_selected, plain, plain, dimmed, false);
    expect(6, label_selected, label, plain, plain, dimmed, true);
}

TEST_F(FileSelector, AltKeysAndClicksOnTheLabelsSelectTheirFocus) {
    dos.add_file("C:\\A.KBD", {});
    set_field("C:\\*.kbd");
    std::vector<int> focus;  // 0 name field, 1 list, 2 buttons (by the cursor and the colours)
    auto look = [&] {
        bool name = bios.cursor_row() == FIELD_ROW;
        bool list = place_attr(0) == colour(C_CURRENT);
        focus.push_back(name ? 0 : list ? 1 : 2);
    };
    key(key::ALT_N);
    check(look);
    key(key::ALT_F);  // from the name field, whose typing would take other keys
    check(look);
    key(key::TAB);
    check(look);
    click(WX + 4, WY + 2);  // the "Name" label
    check(look);
    click(WX + 4, WY + 5);  // the "Files" label
    check(look);
    run();
    EXPECT_EQ(focus, (std::vector<int>{0, 1, 2, 0, 1}));
    EXPECT_EQ(field_text(), "C:\\*.kbd") << "nothing was typed into the field";
}

TEST_F(FileSelector, TypingAMaskInTheFieldReadsItsDirectory) {
    dos.add_dir("C:\\WORK");
    dos.add_file("C:\\WORK\\A.KBD", {});
    dos.add_file("C:\\WORK\\B.FNT", {});
    set_field("C:\\WORK\\*.kbd");
    std::string before, after, typed;
    check([&] { before = place(1); });  // behind ".."
    key(key::SHIFT_TAB);  // from the list back to the name field
    type("c:\\work\\*.fnt");  // the first character replaces the whole text
    check([&] { typed = field_text(); });
    key(key::ENTER);
    check([&] { after = place(1); });
    run();
    EXPECT_EQ(before, "a          kbd ");
    EXPECT_EQ(typed, "c:\\work\\*.fnt");
    EXPECT_EQ(after, "b          fnt ");
    EXPECT_EQ(field_text(), "C:\\WORK\\*.fnt") << "the canonical directory and the mask as typed";
}

TEST_F(FileSelector, ADriveOnlyFieldGetsTheRootAndTheDefaultMask) {
    dos.drives = "CD";
    dos.add_dir("D:\\FONTS");
    dos.add_file("D:\\X.KBD", {});
    set_field("d:");
    std::string first;
    check([&] { first = place(0); });
    run();
    EXPECT_EQ(field_text(), "D:\\*.kbd");
    EXPECT_EQ(first, pad("FONTS"));
}

TEST_F(FileSelector, PathsThatCannotBeCanonicalisedFallBack) {
    dos.current_dir = "HOME";
    dos.add_dir("C:\\HOME");
    dos.add_dir("C:\\HOME\\SUB");
    dos.add_file("C:\\HOME\\H.KBD", {});
    dos.add_dir("C:\\WORK");
    dos.add_dir("C:\\WORK\\INNER");
    dos.add_file("C:\\WORK\\W.KBD", {});
    struct Case {
        const char* typed;
        const char* field;      // afterwards
        const char* first;      // first list place
        const char* second;
    };
    const Case cases[] = {
        // A mask DOS refuses: its directory, directories only (the mask is replaced).
        {"C:\\WORK\\a|b", "C:\\WORK\\a|b", "..", "INNER"},
        // A drive that does not exist: the current directory.
        {"Q:\\FONTS\\*.kbd", "C:\\HOME\\*.kbd", "..", "SUB"},
        // Nothing wrong: for comparison.
        {"C:\\WORK\\*.kbd", "C:\\WORK\\*.kbd", "..", "INNER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        set_field(c.typed);
        std::string a, b, third;
        check([&] {
            a = place(0);
            b = place(1);
            third = place(2);
        });
        run();
        EXPECT_EQ(field_text(), c.field);
        EXPECT_EQ(a, pad(c.first));
        EXPECT_EQ(b, pad(c.second));
        if (std::string(c.typed).find('|') != std::string::npos) EXPECT_EQ(third, pad(""));
    }
}

TEST_F(FileSelector, AtMost496EntriesAreRead) {
    for (int i = 0; i < 500; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "C:\\F%03d.KBD", i);
        dos.add_file(name, {});
    }
    // Sentinels right behind the buffer's 496 entries of 24 bytes.
    uint16_t seg = memory_map::file_list();
    for (uint16_t i = 0; i < 64; ++i) platform::poke8(seg, uint16_t(496 * 24 + i), 0xA5);
    set_field("C:\\*.kbd");
    std::string last_place, details_line;
    key(key::END);
    check([&] {
        last_place = place(current_place());
        details_line = details();
    });
    run();
    EXPECT_EQ(last_place, "f495       kbd ") << "the 496th entry is the last";
    for (uint16_t i = 0; i < 64; ++i) ASSERT_EQ(platform::peek8(seg, uint16_t(496 * 24 + i)), 0xA5) << i;
}

TEST_F(FileSelector, MouseOnTheListTheSeparatorAndTheScrollBar) {
    dos.add_dir("C:\\D");
    dos.add_dir("C:\\D\\SUB");
    for (int i = 0; i < 10; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "C:\\D\\N%02d.KBD", i);
        dos.add_file(name, {});
    }
    set_field("C:\\D\\*.kbd");  // "..", SUB, N00..N09: 12 entries
    std::vector<std::string> currents;
    auto look = [&] { currents.push_back(place(current_place())); };
    click(LIST_COL + 2, LIST_ROW + 3);  // place 3: N01
    check(look);
    click(SEPARATOR_COL, LIST_ROW + 1);  // the separator: nothing
    check(look);
    click(SECOND_COL + 4, LIST_ROW + 7);  // place 15: nothing there (12 entries)
    check(look);
    click(SECOND_COL + 4, LIST_ROW + 1);  // place 9: N07
    check(look);
    click(LIST_COL + 30, SCROLL_ROW);  // the scroll bar's last character: Right
    check(look);
    click(LIST_COL, SCROLL_ROW);  // its first: Left
    check(look);
    click(LIST_COL + 15, SCROLL_ROW);  // position 15: (12 - 1) x 15 / 29 = 5
    check(look);
    click(LIST_COL + 1, LIST_ROW + 1);  // SUB
    click(LIST_COL + 1, LIST_ROW + 1);  // again: into it
    std::string field_after;
    check([&] { field_after = field_text(); });
    run();
    EXPECT_EQ(currents, (std::vector<std::string>{"n01        kbd ", "n01        kbd ", "n01        kbd ",
                                                  "n07        kbd ", "n09        kbd ", "n01        kbd ",
                                                  "n03        kbd "}));
    EXPECT_EQ(field_after, "C:\\D\\SUB\\*.kbd");
}

TEST_F(FileSelector, ClicksInTheNameField) {
    dos.add_dir("C:\\D");
    dos.add_file("C:\\D\\A.KBD", {});
    dos.add_file("C:\\D\\B.FNT", {});
    set_field("C:\\D\\*.kbd");
    uint16_t cursor_after_click = 0;
    std::string typed;
    click(FIELD_COL + 2, FIELD_ROW);  // on the "\": the cursor goes there
    check([&] { cursor_after_click = field.cursor; });
    type("X");  // inserted, since the cursor was placed
    check([&] { typed = field_text(); });
    for (int i = 0; i < 1; ++i) key(key::BACKSPACE);
    key(key::END);
    for (int i = 0; i < 3; ++i) key(key::BACKSPACE);
    type("fnt");
    click(FIELD_COL + 1, FIELD_ROW);  // with the focus there: like Enter
    std::string second;
    check([&] { second = place(1); });
    run();
    EXPECT_EQ(cursor_after_click, 2);
    EXPECT_EQ(typed, "C:X\\D\\*.kbd");
    EXPECT_EQ(second, "b          fnt ");
}

TEST_F(FileSelector, DisksPanelWithAnUnreadableDrive) {
    dos.drives = "ACD";
    dos.unready = "A";
    dos.add_dir("D:\\ONLY");
    const FarAddr before = far_addr(0x1234, 0x5678);
    sim::pc().set_vector(0x24, before);
    FarAddr during = 0;
    std::string title, prompt, row;
    uint8_t prompt_attr = 0;
    bool open_after_a = false;
    std::string field_after;
    key(key::ALT_D);
    check([&] {
        during = sim::pc().vector(0x24);
        // 3 drives: 23 x 5 centred, so the frame corner is (26, 9); buttons from column 5.
        title = text(9, 26 + 8, 6);
        prompt = text(11, 26 + 2, 19);
        prompt_attr = attr(11, 28);
        row = text(13, 26 + 5, 13);
    });
    key(0x1E61);  // a: no disk, a beep, the chooser stays
    check([&] { open_after_a = text(11, 28, 19) == "Select drive letter"; });
    key(0x2064);  // d
    check([&] { field_after = field_text(); });
    run();
    EXPECT_EQ(during, platform::critical_error_entry());
    EXPECT_EQ(sim::pc().vector(0x24), before) << "the previous handler is given back";
    EXPECT_EQ(title, "Select");
    EXPECT_EQ(prompt, "Select drive letter");
    EXPECT_EQ(prompt_attr, colour(C_PROMPT));
    // Each button with its right shadow cell, 5 columns apart.
    EXPECT_EQ(row, " A \xDC  C \xDC  D ");
    EXPECT_TRUE(open_after_a);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(dos.critical_answers, std::vector<uint8_t>{3}) << "Fail, never a prompt";
    EXPECT_EQ(field_after, "D:\\*.kbd");
}

TEST_F(FileSelector, DisksPanelTakesTwoRowsFromThirteenDrives) {
    struct Case {
        const char* drives;
        uint8_t width, first_col_second_row;
    };
    // n = 13: 7 in the first row (35 wide), 6 in the second starting 2 further right.
    // n = 14: 7 and 7. Width = row width + 5.
    const Case cases[] = {{"ABCDEFGHIJKLM", 40, 2}, {"ABCDEFGHIJKLMN", 40, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drives);
        SetUp();
        dos.drives = c.drives;
        std::string first_row, second_row;
        key(key::ALT_D);
        uint8_t x = uint8_t((80 - 4 - c.width) / 2), y = uint8_t((25 - 2 - 7) / 2);
        uint8_t shift = uint8_t((c.width - 35) / 2 + 1);
        check([&] {
            first_row = text(y + 4, x + shift, 33);
            second_row = text(y + 6, x + shift + c.first_col_second_row, 3);
        });
        key(key::ESC);
        run();
        EXPECT_EQ(first_row, " A \xDC  B \xDC  C \xDC  D \xDC  E \xDC  F \xDC  G ");
        EXPECT_EQ(second_row, " H ");
    }
}

TEST_F(FileSelector, AnUnreadyDriveInTheFieldBeepsAndTheSelectorStays) {
    dos.drives = "AC";
    dos.unready = "A";
    dos.add_file("C:\\K.KBD", {});
    set_field("C:\\*.kbd");
    std::string first;
    key(key::SHIFT_TAB);
    type("a:\\*.kbd");
    key(key::ENTER);
    check([&] { first = place(0); });
    key(key::ALT_L);
    EXPECT_TRUE(run());
    EXPECT_EQ(first, pad(""));
    EXPECT_EQ(beeps, 2) << "one for the directories, one for the files";
    EXPECT_EQ(dos.critical_answers, (std::vector<uint8_t>{3, 3}));
    EXPECT_EQ(accepted_text, "");
}

TEST_F(FileSelector, ColoursAndEventsAreAsFoundAfterwards) {
    dos.add_file("C:\\K.KBD", {});
    set_field("C:\\*.kbd");
    ColourTable before = colours;
    uint8_t events_before = event_count();
    key(key::TAB);
    key(key::DOWN);   // to Disks: the selected-button colour is in force
    key(key::ALT_D);  // the drive chooser
    key(key::ESC);    // closes it
    key(key::ESC);    // Cancel
    EXPECT_FALSE(run());
    EXPECT_EQ(std::memcmp(&before, &colours, sizeof before), 0);
    EXPECT_EQ(event_count(), events_before);
    EXPECT_EQ(bios.ch(12, 40), 0xDF) << "the desktop is back";
}

}  // namespace
