// The Keyboard Editor on the simulated PC, opened by E in the keyboard selector: the screen
// slid left with the picture at the left edge and the ASCII Table at column 45, the current
// key moved by the arrows and the mouse, characters assigned with Shift and by a click, the
// buttons acting on the layout object, and the way back to the selector.
#include <cstring>

#include "kbdtools/keyboard_editor.h"
#include "keyboard_tools_fixture.h"
#include "selectors/objects.h"

namespace {

using namespace ui;
using data::settings_block;
using kbdtools::current_key;

constexpr uint16_t KEY_E = 0x1265, KEY_D = 0x2064, KEY_B = 0x3062, KEY_U = 0x1675, KEY_S = 0x1F73;
constexpr uint16_t KEY_T = 0x1474, KEY_C = 0x2E63, KEY_R = 0x1372;
constexpr int SHIFTED = 53;
// Picture order: ` 1 .. = \ (0..13), Q .. ] (14..25), A .. ' (26..36), Z .. / (37..46).
constexpr uint8_t GRAVE = 0, ONE = 1, EQUALS = 12, Q = 14, W = 15, RBRACKET = 25, A = 26;
// Layout positions (scan code - 1) of some keys.
constexpr int POS_ONE = 0x01, POS_W = 0x10, POS_A = 0x1D, POS_GRAVE = 0x28;

struct KeyboardEditor : KeyboardToolsFixture {
    void SetUp() override {
        KeyboardToolsFixture::SetUp();
        kbdtools::keyboard_editor.flags &= uint8_t(~panel_flag::OPEN);
        kbdtools::keyboard_editor.current = 0;
        settings_block.follow_mode = data::option::ON_FIRST_OFF;
        // Input status with the retrace bit changing at every read: the slides' waits end.
        sim::pc().port_in = [this](uint16_t port) -> uint8_t {
            return port == 0x3DA ? (retrace = !retrace) ? 0x08 : 0x00 : 0xFF;
        };
    }
    bool retrace = false;
    void open_editor() {
        open_keyboards();
        key(KEY_E);
    }
    bool editor_open() const { return kbdtools::keyboard_editor.flags & panel_flag::OPEN; }
    void shift(bool down) {
        check([down] { platform::poke8(0x40, 0x17, down ? 0x02 : 0x00); });  // left Shift
    }
};

TEST_F(KeyboardEditor, SlidesInWithThePictureAtTheLeftAndTheTableAtColumn45AndBack) {
    lay_layout(data::layout_russian.body, "Ed");
    keys_({key::ALT_K});
    std::vector<uint16_t> before = screen_cells();
    std::vector<std::string> rows;
    uint8_t key0 = 0, table_current = 0;
    key(KEY_E);
    check([&] {
        for (int r = 2; r <= 22; ++r) rows.push_back(text(r, 0, 80));
        key0 = attr(4, 1);
        table_current = attr(4 + (selectors::current_char >> 4), 47 + 2 * (selectors::current_char & 15));
    });
    key(key::ESC);
    run();
    ASSERT_EQ(rows.size(), 21u);
    // The Keyboard window moved from column 31 to 0; the ASCII Table window at column 45.
    EXPECT_EQ(rows[0].substr(18, 10), " Keyboard ");
    EXPECT_EQ(rows[0].substr(56, 13), " ASCII Table ");
    EXPECT_EQ(uint8_t(rows[0][45]), 0xC9);
    EXPECT_EQ(rows[2].substr(0, 6), "\xDE~`\xDE" "11");
    // The control window at (0, 14): title, the two name lines, the buttons.
    EXPECT_EQ(rows[12].substr(14, 17), " Keyboard Editor ");
    EXPECT_EQ(rows[13].substr(2, 36), "    Current font: \"Default Font    \"");
    EXPECT_EQ(rows[14].substr(2, 36), "Current keyboard: \"Ed              \"");
    EXPECT_EQ(rows[16].substr(2, 9), " Default ");
    EXPECT_EQ(rows[16].substr(13, 9), " Blank   ");
    EXPECT_EQ(rows[16].substr(24, 8), " Swap   ");
    EXPECT_EQ(rows[16].substr(34, 9), " Undo    ");
    EXPECT_EQ(rows[18].substr(2, 9), " Shift   ");
    EXPECT_EQ(rows[18].substr(13, 9), " Test    ");
    EXPECT_EQ(rows[18].substr(24, 8), " ChCase ");
    EXPECT_EQ(rows[18].substr(34, 9), " Return  ");
    // Key 0 is current (the highlight key colour), and the table shows the current character.
    EXPECT_EQ(key0, colour(104));
    EXPECT_EQ(table_current, colour(104) | 0x08);
    EXPECT_FALSE(editor_open());
    EXPECT_EQ(current_key, selectors::NO_KEY);
    EXPECT_EQ(screen_cells(), before) << "the selector as it was";
}

TEST_F(KeyboardEditor, ArrowsMoveTheCurrentKeyAsOneTable) {
    lay_layout(data::layout_russian.body);
    open_editor();
    std::vector<uint8_t> seen;
    auto note = [&] { check([&] { seen.push_back(current_key); }); };
    note();
    key(key::DOWN);   // ` to Q
    note();
    key(key::UP);     // Q to 1
    note();
    key(key::DOWN);   // 1 to Q
    note();
    for (int i = 0; i < 11; ++i) key(key::RIGHT);  // Q .. ]
    note();
    key(key::UP);     // ] to =
    note();
    key(key::DOWN);   // = to ]
    note();
    key(key::LEFT);
    note();
    key(key::ESC);
    run();
    EXPECT_EQ(seen, (std::vector<uint8_t>{GRAVE, Q, ONE, Q, RBRACKET, EQUALS, RBRACKET, uint8_t(RBRACKET - 1)}));
}

TEST_F(KeyboardEditor, ChCaseWritesTheOtherCaseIntoTheOtherHalf) {
    data::LayoutBody b = data::layout_russian.body;
    b.bytes[SHIFTED + POS_A] = ' ';   // "ф" on A, nothing shifted
    b.bytes[SHIFTED + POS_ONE] = ' ';  // "1" on 1, nothing shifted
    b.bytes[POS_W] = ' ';              // "Ц" shifted on W, nothing unshifted
    lay_layout(b);
    open_editor();
    key(key::DOWN);
    key(key::DOWN);  // A
    key(KEY_C);
    key(key::UP);
    key(key::UP);    // 1 (A -> Q -> 1)
    key(KEY_C);
    key(key::DOWN);
    key(key::RIGHT);  // W
    key(KEY_S);       // the shifted half shown
    key(KEY_C);
    key(KEY_S);
    key(key::ESC);
    run();
    std::vector<uint8_t> a = body();
    EXPECT_EQ(a[SHIFTED + POS_A], 0x94) << "ф (E4) gives Ф (94)";
    EXPECT_EQ(a[SHIFTED + POS_ONE], '1');
    EXPECT_EQ(a[POS_W], 0xE6) << "Ц (96) gives ц (E6) through the upper-case table";
}

TEST_F(KeyboardEditor, SwapTwiceAndBlankThenUndoGiveTheLayoutBack) {
    lay_layout(data::layout_russian.body);
    std::vector<uint8_t> original = body();
    open_editor();
    std::vector<uint8_t> swapped, blank;
    key(key::DOWN);
    key(key::DOWN);  // A
    key(key::TAB);   // Swap
    check([&] { swapped = body(); });
    key(key::TAB);
    check([&] { EXPECT_EQ(body(), original) << "Swap twice"; });
    key(KEY_B);
    check([&] { blank = body(); });
    key(KEY_U);
    key(key::ESC);
    run();
    EXPECT_EQ(swapped[POS_A], 0x94);
    EXPECT_EQ(swapped[SHIFTED + POS_A], 0xE4);
    // Blank: every character a blank, unshifted Esc 0xFF, the settings (hot key rShift,
    // Press-Drop/Toggle with the border, colour 01) encoded back.
    for (int k = 1; k < 106; ++k) {
        bool setting = k == 13 || k == 14 || k == 27 || k == 28 || k == 41 || k == SHIFTED + 13 ||
                       k == SHIFTED + 14 || k == SHIFTED + 27 || k == SHIFTED + 28 || k == SHIFTED + 41;
        if (!setting) EXPECT_EQ(blank[k], ' ') << k;
    }
    EXPECT_EQ(blank[0], 0xFF);
    EXPECT_EQ(blank[27], 0x36);
    EXPECT_EQ(blank[13], 0x09);
    EXPECT_EQ(blank[14], 0x01);
    EXPECT_EQ(body(), original) << "Undo";
}

TEST_F(KeyboardEditor, ShiftArrowsAndClicksAssignCharacters) {
    lay_layout(data::layout_russian.body);
    open_editor();
    std::vector<uint8_t> keys_seen;
    selectors::current_char = 0x41;
    key(key::DOWN);   // Q
    shift(true);
    key(key::RIGHT);  // current character 0x42 onto Q
    key(key::DOWN);   // 0x52 onto Q
    shift(false);
    // Picture row 2 starts at column 5, three columns a key: W at 8..10 on screen row 6.
    click(9, 6);
    check([&] { keys_seen.push_back(current_key); });
    // The table: code 0x7A at row 4 + 7, column 47 + 2 x 10 (the cell left of it counts).
    click(66, 11);
    // The right Shift cap of row 4 (screen row 10, columns 37 to 44) shows the shifted half.
    click(40, 10);
    check([&] { EXPECT_TRUE(selectors::shifted_half); });
    click(3, 10);  // the left one back
    key(key::ESC);
    run();
    std::vector<uint8_t> b = body();
    EXPECT_EQ(b[0x0F], 0x52) << "Q";
    EXPECT_EQ(keys_seen, std::vector<uint8_t>{W});
    EXPECT_EQ(b[POS_W], 0x7A);
    EXPECT_FALSE(selectors::shifted_half);
}

TEST_F(KeyboardEditor, DefaultTakesTheDefaultKeyboardAndTestOpensTheFontTest) {
    lay_layout(data::layout_russian.body);
    const std::vector<uint8_t> dk(settings_block.default_keyboard.bytes, settings_block.default_keyboard.bytes + 106);
    open_editor();
    std::string title;
    key(KEY_T);
    // The Font Test window, centred: 50 wide at column 13, 4 rows at row 9.
    check([&] { title = text(9, 33, 9); });
    key(key::ESC);  // closes the Font Test, not the editor
    check([&] { EXPECT_TRUE(editor_open()); });
    key(KEY_D);
    check([&] { EXPECT_EQ(body(), dk) << "characters and settings positions alike"; });
    key(KEY_R);  // Return
    run();
    EXPECT_FALSE(editor_open());
    // Back in the selector the State Window box shows the layout: the Default Keyboard's
    // Esc bytes (1Bh) are no settings, so they are reset.
    std::vector<uint8_t> b = body();
    EXPECT_EQ(b[0], 0xFF);
    EXPECT_EQ(b[SHIFTED], 0xFF);
    EXPECT_EQ(b[27], 0);
    EXPECT_EQ(b[POS_A], dk[POS_A]);
    EXPECT_EQ(title, "Font Test");
}

TEST_F(KeyboardEditor, FollowModeMakesTheCurrentCharacterFollowTheKey) {
    settings_block.follow_mode = data::option::ON_FIRST_ON;
    lay_layout(data::layout_russian.body);
    open_editor();
    std::vector<uint8_t> chars;
    check([&] { chars.push_back(selectors::current_char); });
    key(key::DOWN);
    key(key::DOWN);  // A: "ф"
    check([&] { chars.push_back(selectors::current_char); });
    key(key::ESC);
    run();
    EXPECT_EQ(chars, (std::vector<uint8_t>{uint8_t(data::layout_russian.body.bytes[POS_GRAVE]), 0xE4}));
}

// Rows 1 and 23 of the part that slides in hold no window (the ASCII Table spans rows 2 to
// 22): they show the desktop, in the pattern of the old screen moved 31 columns to the left
// (column 44 shows the old column 75, fill A; so odd columns fill B), whatever the scratch
// image held before.
TEST_F(KeyboardEditor, RowsAboveAndBelowTheTableShowTheDesktop) {
    for (uint8_t scroll : {data::option::ON_FIRST_ON, data::option::ON_FIRST_OFF}) {
        SCOPED_TRACE(scroll == data::option::ON_FIRST_ON ? "Scroll Windows ON" : "Scroll Windows OFF");
        settings_block.scroll_windows = scroll;
        lay_layout(data::layout_russian.body, "Ed");
        for (uint16_t off = 0; off < 80 * 25 * 2; off = uint16_t(off + 2))
            platform::poke16(memory_map::scratch_screen(), off, 0x4E48);  // "H" in yellow on red
        std::vector<std::string> rows;
        std::vector<uint8_t> attrs;
        open_editor();
        check([&] {
            for (int r : {1, 23}) {
                rows.push_back(text(r, 45, 35));
                for (int c = 45; c < 80; ++c) attrs.push_back(attr(r, c));
            }
        });
        key(key::ESC);
        run();
        std::string desktop;
        for (int c = 45; c < 80; ++c) desktop += char(c & 1 ? DESKTOP.fill_b : DESKTOP.fill_a);
        EXPECT_EQ(rows, (std::vector<std::string>{desktop, desktop}));
        // In the desktop colour: the selector's windows, the Table's among them, have no shadow.
        EXPECT_EQ(attrs, std::vector<uint8_t>(70, colour(0)));
    }
}

// The global keys go on working in the editor (it is not one of the loops that run alone):
// help on and off and its pages, the macro key, the Font Test; the editor stays open, and
// once it has closed each key reaches its record once again.
TEST_F(KeyboardEditor, GlobalKeysWorkInsideTheEditor) {
    lay_layout(data::layout_russian.body, "Ed");
    register_globals();
    open_editor();
    const uint16_t globals[] = {key::F1, key::CTRL_PGDN, key::CTRL_PGUP, key::F9, key::CTRL_T};
    for (uint16_t k : globals) key(k);
    check([&] {
        EXPECT_EQ(globals_taken, std::vector<uint16_t>(std::begin(globals), std::end(globals)));
        EXPECT_TRUE(editor_open());
    });
    key(key::ESC);
    run();
    EXPECT_FALSE(editor_open());
    keys_({key::F1});
    EXPECT_EQ(globals_taken.size(), 6u);
}

// The help switch in the editor rebuilds the fonts: the screen's 25 rows stay as they were
// (the selector's picture is not drawn over the editor).
TEST_F(KeyboardEditor, HelpSwitchLeavesTheEditorsScreen) {
    lay_layout(data::layout_russian.body, "Ed");
    prepare_help();
    std::vector<uint16_t> before, after;
    open_editor();
    check([&] { before = screen_cells(); });
    key(key::F1);
    check([&] {
        after = screen_cells();
        EXPECT_EQ(sim::pc().at(0x40, 0x85), 8) << "help on: 8-line cells";
    });
    key(key::F1);
    key(key::ESC);
    run();
    expect_same_cells(before, after);
}

}  // namespace
