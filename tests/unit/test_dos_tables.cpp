// The DOS Tables window on the simulated PC: the window, the operations and the table
// window as drawn, the editor's keys and mouse, Import from DOS and Restore Default.
#include <array>
#include <cstring>
#include <functional>

#include "data/settings_block.h"
#include "dostables/dos_tables_window.h"
#include "dostables/table_editor.h"
#include "platform/host/fake_bios.h"
#include "ui_fixture.h"

namespace {

using namespace ui;
using namespace dostables;
using data::settings_block;
using shell::menus::menu_bar;

constexpr uint16_t KEY_U = 0x1675, KEY_E = 0x1265, KEY_I = 0x1769, KEY_D = 0x2064, KEY_S = 0x1F73;

// The built-in tables as documented: the codes that do not map to themselves.
std::array<uint8_t, 0x80> documented_upcase() {
    std::array<uint8_t, 0x80> t;
    for (int c = 0x80; c <= 0xFF; ++c) t[c - 0x80] = uint8_t(c);
    for (int i = 0; i < 16; ++i) {
        t[0xA0 + i - 0x80] = uint8_t(0x80 + i);
        t[0xE0 + i - 0x80] = uint8_t(0x90 + i);
    }
    t[0xF1 - 0x80] = 0xF0;
    t[0xF7 - 0x80] = 0xF6;
    t[0xF9 - 0x80] = 0xF8;
    return t;
}
std::array<uint8_t, 0x100> documented_sort() {
    std::array<uint8_t, 0x100> t;
    for (int c = 0; c <= 0xFF; ++c) t[c] = uint8_t(c);
    for (int c = 0x61; c <= 0x7A; ++c) t[c] = uint8_t(c - 0x20);
    for (int i = 0; i < 16; ++i) {
        t[0xA0 + i] = uint8_t(0x80 + i);
        t[0xE0 + i] = uint8_t(0x90 + i);
    }
    t[0xF1] = 0xF0;
    t[0xF3] = 0xF2;
    t[0xF5] = 0xF4;
    t[0xF7] = 0xF6;
    return t;
}

// Attributes while the window is open: the plain palette (entries 2..13 exchanged with
// 22..33), so interior 24, frame 23, title 22, items 26 (hot 30), selected 28 (hot 32);
// the marked code 77 and the cursor 78.
constexpr uint8_t INTERIOR = 24, FRAME = 23, TITLE = 22, ITEM = 26, SELECTED = 28;
constexpr uint8_t MARK = 77, CURSOR = 78;

struct DosTables : UiFixture {
    data::SettingsBlock saved;
    std::function<void()> on_idle;  // asked when a poll finds no key (a modal box waits)

    void SetUp() override {
        UiFixture::SetUp();
        saved = settings_block;
        settings_block = data::default_settings();
        on_poll = [this](bool) {
            if (keys.empty() && on_idle) on_idle();
        };
        for (Panel* p : {&dos_tables_window, &operations, &table_editor}) {
            p->flags &= uint8_t(~panel_flag::OPEN);
            p->current = 0;
        }
        dos_tables_window.flags |= panel_flag::PULLED_DOWN;  // in the data
        if (selection_swap_in_force()) toggle_selection_swap();
        menu_bar.current = 0;
        open_root_panel(&menu_bar);
    }
    void TearDown() override {
        // Whatever a test left open goes, so the next one starts from its data.
        for (Panel* p : {&table_editor, &operations, &dos_tables_window}) close_panel(p);
        settings_block = saved;
    }

    void type(std::initializer_list<uint16_t> ks) {
        for (uint16_t k : ks) press(k);
    }
    void repeat(uint16_t k, int n) {
        for (int i = 0; i < n; ++i) press(k);
    }
    // A left click, with the right button held down when `right`.
    void click_code(uint8_t code, bool right = false) {
        uint8_t col = uint8_t(25 + 3 * (code % 16) + 1), row = uint8_t(3 + code / 16);
        mouse_x = uint16_t(col * 8);
        mouse_y = uint16_t(row * 8);
        mouse_buttons = right ? 2 : 0;
        dispatch_once();
        mouse_buttons = right ? 3 : 1;
        dispatch_once();
        mouse_buttons = 0;
    }

    // The three cells of a code in the table window: the one left of it, its character,
    // its value.
    struct Code {
        uint16_t left, ch, value;
    };
    Code code_cells(uint8_t code) const {
        int row = 3 + code / 16, col = 25 + 3 * (code % 16);
        return {cell(row, col), cell(row, col + 1), cell(row, col + 2)};
    }
    static uint16_t c(uint8_t ch, uint8_t colour_index) { return uint16_t(ch | colour(colour_index) << 8); }
};

TEST_F(DosTables, AltOOpensTheWindowWithTheUpcaseOperationsAndTable) {
    press(key::ALT_O);
    ASSERT_TRUE(dos_tables_window.flags & panel_flag::OPEN);
    ASSERT_TRUE(operations.flags & panel_flag::OPEN);
    // The window: double frame at column 1, row 2, 21 wide, 13 interior rows, no shadow.
    EXPECT_EQ(cell(2, 1), c(0xC9, FRAME));
    EXPECT_EQ(cell(2, 21), c(0xBB, FRAME));
    EXPECT_EQ(cell(16, 1), c(0xC8, FRAME));
    EXPECT_EQ(cell(16, 21), c(0xBC, FRAME));
    EXPECT_EQ(text(2, 5, 12), " DOS Tables ");
    EXPECT_EQ(attr(2, 6), colour(TITLE));
    EXPECT_EQ(bios.ch(3, 22), 0xDF) << "no shadow: the desktop's fill B";
    EXPECT_EQ(attr(3, 22), colour(0));
    // Its items, the current table selected, and the operations below, Edit Object current.
    EXPECT_EQ(text(3, 3, 17), " Upcase Table    ");
    EXPECT_EQ(attr(3, 3), colour(SELECTED));
    EXPECT_EQ(text(4, 3, 17), " Sort Table      ");
    EXPECT_EQ(attr(4, 3), colour(ITEM));
    EXPECT_EQ(text(5, 1, 21), "\xC7" + std::string(19, '\xC4') + "\xB6");
    EXPECT_EQ(text(6, 3, 17), " Edit Object     ");
    EXPECT_EQ(attr(6, 3), colour(SELECTED));
    EXPECT_EQ(text(7, 3, 17), " Import from DOS ");
    EXPECT_EQ(attr(7, 4), colour(ITEM + 4)) << "the hot letter";
    EXPECT_EQ(text(8, 3, 17), " Restore Default ");
    EXPECT_EQ(text(9, 3, 17), " Return - Escape ");
    // The table window: column 24, row 2, 51 wide, 16 interior rows, titled.
    EXPECT_EQ(cell(2, 24), c(0xC9, FRAME));
    EXPECT_EQ(cell(2, 74), c(0xBB, FRAME));
    EXPECT_EQ(cell(19, 24), c(0xC8, FRAME));
    EXPECT_EQ(text(2, 42, 14), " Upcase Table ");
    // Codes below 0x80 show no entry; from 0x80 the table value follows each character.
    EXPECT_EQ(code_cells(0x00).ch, c(0x00, INTERIOR));
    EXPECT_EQ(code_cells(0x41).ch, c('A', INTERIOR));
    EXPECT_EQ(code_cells(0x41).value, c(' ', INTERIOR));
    EXPECT_EQ(code_cells(0xA5).ch, c(0xA5, INTERIOR));
    EXPECT_EQ(code_cells(0xA5).value, c(0x85, INTERIOR));
    EXPECT_EQ(code_cells(0xFF).value, c(0xFF, INTERIOR));
    // Cursor and mark both on 0x80: the cursor's colour, the cell left of it its background.
    EXPECT_EQ(code_cells(0x80).ch, c(0x80, CURSOR));
    EXPECT_EQ(code_cells(0x80).value, c(0x80, CURSOR));
    EXPECT_EQ(code_cells(0x80).left, uint16_t(' ' | ((colour(INTERIOR) & 0x0F) | (colour(CURSOR) & 0xF0)) << 8));
}

TEST_F(DosTables, SixteenEntersMapARunOfLetters) {
    // A table unlike the built-in one, so the mapping shows.
    for (int i = 0; i < 0x80; ++i) settings_block.upcase.table[i] = uint8_t(0x7F - i);
    auto before = settings_block.upcase;
    type({key::ALT_O, KEY_E, key::DOWN, key::DOWN});
    EXPECT_EQ(editor.cursor, 0xA0);
    EXPECT_EQ(editor.mark, 0x80);
    repeat(key::ENTER, 16);
    for (int code = 0x80; code <= 0xFF; ++code) {
        uint8_t want = code >= 0xA0 && code <= 0xAF ? uint8_t(code - 0x20) : before.table[code - 0x80];
        EXPECT_EQ(settings_block.upcase.table[code - 0x80], want) << std::hex << code;
    }
    EXPECT_EQ(editor.cursor, 0xB0);
    EXPECT_EQ(editor.mark, 0x90);
    EXPECT_EQ(code_cells(0xB0).ch, c(0xB0, CURSOR));
    EXPECT_EQ(code_cells(0x90).ch, c(0x90, MARK));
    EXPECT_EQ(code_cells(0x90).left, uint16_t(' ' | ((colour(INTERIOR) & 0x0F) | (colour(MARK) & 0xF0)) << 8));
    EXPECT_EQ(code_cells(0xA5).value, c(0x85, INTERIOR));
    EXPECT_EQ(code_cells(0x80).ch, c(0x80, INTERIOR)) << "the old cursor and mark are plain again";
    // The settings block holds the change for Save Changes; the default copy stays.
    EXPECT_TRUE(std::equal(before.defaults, before.defaults + 0x80, settings_block.upcase.defaults));
}

TEST_F(DosTables, CursorWrapsAndCodesBelow80hHaveNoUpcaseEntry) {
    auto before = settings_block.upcase;
    type({key::ALT_O, KEY_E});
    repeat(key::UP, 8);
    EXPECT_EQ(editor.cursor, 0x00);
    press(key::LEFT);
    EXPECT_EQ(editor.cursor, 0xFF);
    EXPECT_EQ(code_cells(0xFF).ch, c(0xFF, CURSOR));
    press(key::RIGHT);
    EXPECT_EQ(editor.cursor, 0x00) << "Right from 0xFF wraps to 0x00";
    EXPECT_EQ(code_cells(0x00).value, c(' ', CURSOR)) << "no entry, shown blank";
    press(key::ENTER);
    EXPECT_EQ(editor.cursor, 0x00) << "Enter below 0x80 does nothing";
    EXPECT_EQ(editor.mark, 0x80);
    EXPECT_EQ(0, std::memcmp(&before, &settings_block.upcase, sizeof before));
    press(key::UP);
    EXPECT_EQ(editor.cursor, 0xF0);
    press(key::DOWN);
    EXPECT_EQ(editor.cursor, 0x00);
}

TEST_F(DosTables, OperationsKeysAndTheWayBack) {
    press(key::ALT_O);
    // Left and Right in the operations open the editor and move at once.
    press(key::RIGHT);
    EXPECT_TRUE(table_editor.flags & panel_flag::OPEN);
    EXPECT_EQ(editor.cursor, 0x81);
    // The focus is on the table: the selection colours are exchanged.
    EXPECT_EQ(attr(6, 3), colour(SELECTED + 1));
    press(key::INS);
    EXPECT_EQ(editor.mark, 0x81);
    press(key::ESC);
    EXPECT_FALSE(table_editor.flags & panel_flag::OPEN);
    EXPECT_TRUE(operations.flags & panel_flag::OPEN);
    EXPECT_EQ(attr(6, 3), colour(SELECTED));
    // Tab: the Sort Table, shown afresh with cursor and mark on 0.
    press(key::TAB);
    EXPECT_EQ(dos_tables_window.current, 1);
    EXPECT_EQ(text(2, 43, 12), " Sort Table ");
    EXPECT_EQ(editor.table, Table::sort);
    EXPECT_EQ(editor.cursor, 0);
    EXPECT_EQ(editor.mark, 0);
    EXPECT_EQ(code_cells(0x61).value, c('A', INTERIOR)) << "every code has a sort weight";
    press(key::DOWN);
    EXPECT_EQ(operations.current, OP_IMPORT);
    // Esc is Return: back to the menu bar, which leaves pulled-down mode.
    press(key::ESC);
    EXPECT_FALSE(dos_tables_window.flags & panel_flag::OPEN);
    EXPECT_FALSE(operations.flags & panel_flag::OPEN);
    EXPECT_FALSE(menu_bar.flags & panel_flag::PULLED_DOWN);
    EXPECT_EQ(bios.ch(2, 1), 0xDC) << "the desktop is back";
    EXPECT_EQ(colour_of(4), colour(4)) << "the palette is back";
    press(key::RIGHT);  // moves along the bar without opening anything
    EXPECT_EQ(menu_bar.current, shell::menus::BAR_SETUP);
    EXPECT_EQ(bios.ch(1, 43), 0xDC);
    // S opens the Sort Table straight away.
    type({key::ALT_O, KEY_S});
    EXPECT_EQ(editor.table, Table::sort);
    EXPECT_TRUE(operations.flags & panel_flag::OPEN);
}

TEST_F(DosTables, RestoreDefaultGivesTheBuiltInTables) {
    type({key::ALT_O, KEY_E, key::ENTER, key::ENTER, key::ESC});  // 0x80 and 0x81 changed
    for (int i = 0; i < 0x80; ++i) settings_block.upcase.table[i] ^= 0x55;
    press(KEY_D);
    auto upcase = documented_upcase();
    EXPECT_TRUE(std::equal(upcase.begin(), upcase.end(), settings_block.upcase.table));
    EXPECT_EQ(code_cells(0xF9).value, c(0xF8, INTERIOR));

    type({KEY_S, KEY_E, key::INS, key::ENTER, key::ESC});
    for (int i = 0; i < 0x100; ++i) settings_block.sort.table[i] ^= 0xAA;
    press(KEY_D);
    auto sort = documented_sort();
    EXPECT_TRUE(std::equal(sort.begin(), sort.end(), settings_block.sort.table));
    EXPECT_EQ(settings_block.upcase.size, 0x80);
    EXPECT_EQ(settings_block.sort.size, 0x100);
}

TEST_F(DosTables, MouseMarksAndMapsWithTheRightButtonHeld) {
    press(key::ALT_O);
    click_code(0x41);
    EXPECT_EQ(editor.mark, 0x41);
    EXPECT_EQ(code_cells(0x41).ch, c('A', MARK));
    // Right held: the clicked code becomes the cursor and is mapped; the pointer follows.
    click_code(0xF2, true);
    EXPECT_EQ(settings_block.upcase.table[0xF2 - 0x80], 0x41);
    EXPECT_EQ(editor.cursor, 0xF3);
    EXPECT_EQ(editor.mark, 0x42);
    EXPECT_EQ(mouse_x, (25 + 3 * 3 + 1) * 8);
    EXPECT_EQ(mouse_y, (3 + 0xF) * 8);
    // Below 0x80 the Upcase Table has no entry: the cursor moves there, nothing changes.
    auto before = settings_block.upcase;
    click_code(0x12, true);
    EXPECT_EQ(editor.cursor, 0x12);
    EXPECT_EQ(editor.mark, 0x42);
    EXPECT_EQ(0, std::memcmp(&before, &settings_block.upcase, sizeof before));
    // In the editor the clicks work the same and the editor stays open.
    press(KEY_E);
    click_code(0x30);
    EXPECT_EQ(editor.mark, 0x30);
    EXPECT_TRUE(table_editor.flags & panel_flag::OPEN);
}

struct ImportCase {
    const char* what;
    bool sort;             // the Sort Table (ID 6), else the Upcase Table (ID 4)
    bool answers;          // DOS answers (carry clear)
    uint16_t dos_length;   // the length word of DOS's table
    bool copied;
    const char* box_line;  // the " Message " box's first line, or null
};

const ImportCase import_cases[] = {
    {"upper-case table of 128 bytes", false, true, 0x80, true, nullptr},
    {"collating table of 256 bytes", true, true, 0x100, true, nullptr},
    {"a file-name table of length 0 (DOSBox's)", false, true, 0, false, "DOS gave no upper-case table"},
    {"a collating table of another size", true, true, 0x80, false, "DOS gave no collating table"},
    {"a failing call", false, false, 0x80, false, nullptr},
    {"a failing call, Sort Table", true, false, 0x100, false, nullptr},
};

TEST_F(DosTables, ImportFromDos) {
    constexpr uint16_t SEG = 0x0300, OFF = 0x0010;
    for (const ImportCase& ic : import_cases) {
        SCOPED_TRACE(ic.what);
        settings_block = data::default_settings();
        for (int i = 0; i < 0x102; ++i) sim::pc().at(SEG, uint16_t(OFF + 2 + i)) = uint8_t(i * 7 + 3);
        sim::pc().at(SEG, OFF) = uint8_t(ic.dos_length);
        sim::pc().at(SEG, OFF + 1) = uint8_t(ic.dos_length >> 8);
        std::vector<uint16_t> calls;
        bios.extra_dos = [&](Regs& r) {
            if (r.ah != 0x65) return false;
            calls.push_back(r.ax);
            EXPECT_EQ(r.bx, 0xFFFF);
            EXPECT_EQ(r.dx, 0xFFFF);
            EXPECT_EQ(r.cx, 5);
            if (!ic.answers) return true;  // carry stays set
            auto* reply = static_cast<uint8_t*>(platform::near_ptr(r.di));
            uint8_t bytes[5] = {r.al, uint8_t(OFF), uint8_t(OFF >> 8), uint8_t(SEG), uint8_t(SEG >> 8)};
            std::memcpy(reply, bytes, 5);
            r.eflags &= ~FLAG_CF;
            return true;
        };
        std::string box;
        // The box: 35 columns centred at row 7, its text from column 2 of its second row.
        bool answered = false;
        on_idle = [&] {
            if (text(7, 32, 9) != " Message " || answered) return;
            box = text(9, 22, 30);
            keys.push_back(key::SPACE);
            answered = true;
        };
        type({key::ALT_O, ic.sort ? KEY_S : KEY_U});  // the window reopens on the table last used
        auto upcase = settings_block.upcase;
        auto sort = settings_block.sort;
        press(KEY_I);
        on_idle = nullptr;
        EXPECT_EQ(calls, std::vector<uint16_t>{uint16_t(ic.sort ? 0x6506 : 0x6504)});
        const uint8_t* live = ic.sort ? settings_block.sort.table : settings_block.upcase.table;
        const uint8_t* old = ic.sort ? sort.table : upcase.table;
        uint16_t n = ic.sort ? 0x100 : 0x80;
        for (uint16_t i = 0; i < n; ++i)
            ASSERT_EQ(live[i], ic.copied ? uint8_t(i * 7 + 3) : old[i]) << i;
        // The other table is never touched.
        if (ic.sort)
            EXPECT_EQ(0, std::memcmp(&upcase, &settings_block.upcase, sizeof upcase));
        else
            EXPECT_EQ(0, std::memcmp(&sort, &settings_block.sort, sizeof sort));
        if (ic.box_line)
            EXPECT_EQ(box.substr(0, std::strlen(ic.box_line)), ic.box_line);
        else
            EXPECT_EQ(box, "") << "no box";
        if (ic.copied) EXPECT_EQ(code_cells(ic.sort ? 0x00 : 0x80).value & 0xFF, 3);
        press(key::ESC);
        ASSERT_FALSE(dos_tables_window.flags & panel_flag::OPEN);
    }
}

}  // namespace
