// The State Window on the simulated PC, opened from the keyboard selector: the box under the
// keyboard picture, the dialog slid up to row 2, its value grids, the border colour editor,
// the hot key through the HotKey Editor's capture, the indicator text, and the settings
// written into the layout object (or the Default Keyboard on the New entry).
#include <cstring>

#include "kbdtools/state_window.h"
#include "keyboard_tools_fixture.h"

namespace {

using namespace ui;
using data::settings_block;

// Body positions of the settings (unshifted half 0..52, shifted 53..105).
constexpr int ESC = 0, BACKSPACE = 13, TAB = 14, ENTER = 27, CTRL = 28, LSHIFT = 41, SHIFTED = 53;
constexpr uint16_t CTRL_B = 0x3002, CTRL_X = 0x2D18, CTRL_L = 0x260C;
constexpr uint16_t KEY_K = 0x256B, KEY_C = 0x2E63, KEY_S = 0x1F73, KEY_I = 0x1769, KEY_L = 0x266C;
constexpr uint16_t KEY_X = 0x2D78, KEY_R = 0x1372, KEY_G = 0x2267;
constexpr uint16_t digit(int n) { return uint16_t((n + 1) << 8 | ('0' + n)); }
// The box: the window at (31, 14), its items from (32, 15).
constexpr int BOX_COL = 32, BOX_ROW = 15;
// The colour editor's value at (16, 3) of its window at (55, 2).
constexpr int COLOUR_COL = 71, COLOUR_ROW = 5;

struct StateWindow : KeyboardToolsFixture {
    uint8_t port60 = 0;
    int status_reads = 0;
    bool retrace = false;
    FarAddr bios_int09 = 0;

    void SetUp() override {
        KeyboardToolsFixture::SetUp();
        using namespace kbdtools;
        for (Panel* p : {&state_window, &condition_grid, &sound_grid, &click_grid, &border_grid,
                         &position_grid, &led_grid, &led_action_grid, &border_editor})
            p->flags &= uint8_t(~panel_flag::OPEN), p->current = 0;
        sim::pc().port_in = [this](uint16_t port) -> uint8_t {
            if (port == 0x60) return port60;
            if (port == 0x61) return 0x30;
            if (port == 0x3DA) {
                ++status_reads;
                retrace = !retrace;
                return retrace ? 0x08 : 0x00;
            }
            return 0xFF;
        };
        // The BIOS's keyboard handler behind the HotKey Editor's capture: the main Enter.
        bios_int09 = sim::pc().hook(0x09, [this](Regs&) {
            if (port60 == 0x1C) keys.push_back(key::ENTER);
        });
    }

    // A keyboard byte arriving as a hardware interrupt, as a script step.
    void byte(uint8_t b) {
        check([this, b] {
            port60 = b;
            Regs r;
            platform::init_regs(r);
            platform::int_call(0x09, r);
        });
    }
    std::string box(int item_row, int n = 44) const { return text(BOX_ROW + item_row - 1, BOX_COL, n); }
    static std::string padded(std::string s, size_t n = 44) {
        s.resize(n, ' ');
        return s;
    }
    std::vector<uint8_t> borders() const {
        std::vector<uint8_t> v;
        for (const auto& c : bios.calls)
            if (c.ax == 0x1001) v.push_back(uint8_t(c.bx >> 8));
        return v;
    }
    bool dialog_open() const { return kbdtools::state_window.flags & panel_flag::OPEN; }
};

TEST_F(StateWindow, LayoutWithOrdinaryCharactersInItsSettingsShowsResetSettingsOnFirstSelection) {
    lay({{0x01, "Loaded", 0, 7}, {0x01, "Other", 0, 9}});
    settings_block.current_layout = 0;
    std::vector<uint8_t> other = body(1);
    ASSERT_NE(body(0)[ESC], 0xFF);
    open_keyboards();
    std::vector<uint8_t> b = body(0);
    EXPECT_EQ(b[ESC], 0xFF);
    EXPECT_EQ(b[SHIFTED + ESC], 0xFF);
    for (int p : {BACKSPACE, TAB, ENTER, CTRL, LSHIFT, SHIFTED + ENTER, SHIFTED + CTRL}) EXPECT_EQ(b[p], 0) << p;
    for (int p : {SHIFTED + BACKSPACE, SHIFTED + TAB, SHIFTED + LSHIFT}) EXPECT_EQ(b[p], ' ') << p;
    for (int k = 0; k < 106; ++k) {
        bool setting = k == ESC || k == BACKSPACE || k == TAB || k == ENTER || k == CTRL || k == LSHIFT ||
                       k == SHIFTED + ESC || k == SHIFTED + BACKSPACE || k == SHIFTED + TAB ||
                       k == SHIFTED + ENTER || k == SHIFTED + CTRL || k == SHIFTED + LSHIFT;
        if (!setting) EXPECT_EQ(b[k], body_byte(7, k)) << "characters stay, position " << k;
    }
    EXPECT_EQ(body(1), other) << "a layout not shown yet is untouched";
    // The box shows the reset settings.
    EXPECT_EQ(box(1), padded("HotKey:"));
    EXPECT_EQ(box(2), padded("Condition: Press/Set"));
    EXPECT_EQ(box(3), padded("Sound: OFF"));
    EXPECT_EQ(box(4), padded("Click: OFF"));
    EXPECT_EQ(box(5), padded("Border: OFF $00"));
    EXPECT_EQ(box(6), padded("Text: Left-Top     \"   \""));
    EXPECT_EQ(box(7), padded("Lock LED: ** Set"));

    keys_({key::DOWN});
    EXPECT_EQ(body(1)[ESC], 0xFF) << "selected now";
}

TEST_F(StateWindow, RedFourTimesComesBackAndStepsThroughItsIntensities) {
    lay_layout(data::layout_english.body);  // border colour 00
    open_keyboards();
    std::vector<std::string> values;
    auto value = [&] { check([&] { values.push_back(text(COLOUR_ROW, COLOUR_COL, 3)); }); };
    key(key::TAB);
    key(CTRL_B);
    value();
    for (int i = 0; i < 4; ++i) {
        key(KEY_R);
        value();
    }
    key(KEY_G);
    key(key::ENTER);
    check([&] { values.push_back(text(7, 44, 3)); });  // the "$00" item at (13, 5) of the dialog
    key(key::ESC);
    run();
    EXPECT_EQ(values, (std::vector<std::string>{"00h", "20h", "04h", "24h", "00h", "$10"}));
    // The border shows each value; closing the editor sets it to colour 0.
    EXPECT_EQ(borders(), (std::vector<uint8_t>{0x00, 0x20, 0x04, 0x24, 0x00, 0x10, 0x00}));
    EXPECT_EQ(body(0)[TAB], 0x10);
    EXPECT_EQ(box(5), padded("Border: ON  $10"));
}

TEST_F(StateWindow, ConditionGridTakesItsDigitsAndTabKeepsTheChoice) {
    lay_layout(data::layout_english.body);  // Hold-Drop/Set, border on
    open_keyboards();
    std::string grid_first, after7, after8;
    key(key::TAB);
    key(KEY_C);
    // The grid at (55, 2): entries "1." .. "8." from (56, 3).
    check([&] { grid_first = text(3, 56, 12); });
    key(digit(7));
    check([&] { after7 = text(4, 32, 44); });
    key(KEY_C);
    key(digit(8));
    check([&] { after8 = text(4, 32, 44); });
    key(KEY_C);
    key(key::UP);
    key(key::TAB);  // closes the grid with the choice moved to: Hold-in Drop-out
    key(key::ESC);
    run();
    EXPECT_EQ(grid_first, "1.Press/Set ");
    EXPECT_EQ(after7, padded("Condition: Hold-in Drop-out"));
    EXPECT_EQ(after8, padded("Condition: Press-in Drop-out"));
    EXPECT_EQ(body(0)[BACKSPACE], 0x01 | 6 << 1);
    EXPECT_EQ(box(2), padded("Condition: Hold-in Drop-out"));
}

TEST_F(StateWindow, HotKeyOfThreeKeysTextAndLedSettingsGoIntoTheLayout) {
    lay_layout(data::layout_english.body);  // hot key lShift
    open_keyboards();
    std::string line;
    key(key::TAB);
    key(KEY_K);
    for (uint8_t b : {0x1D, 0x2A, 0x38, 0x21}) byte(b);  // a fourth key is not recorded
    std::string editor_line;
    check([&] { editor_line = text(11, 15, 45); });  // the HotKey Editor's key line
    byte(0x1C);
    check([&] { line = text(3, 32, 44); });
    key(CTRL_X);
    type("RUS");
    key(key::ENTER);
    key(KEY_L);
    key(digit(4));   // Caps Lock
    key(CTRL_L);
    key(digit(2));   // Reset
    key(KEY_X);
    key(digit(4));   // Right-Bottom
    key(KEY_I);
    key(digit(2));   // click ON
    key(KEY_S);
    key(digit(3));   // Noise1
    key(key::ESC);
    run();
    EXPECT_EQ(editor_line, padded("lCtrl-lShift-lAlt", 45));
    EXPECT_EQ(line, padded("HotKey: lCtrl-lShift-lAlt"));
    std::vector<uint8_t> b = body(0);
    EXPECT_EQ(b[ENTER], 0x1D);
    EXPECT_EQ(b[SHIFTED + ENTER], 0x2A);
    EXPECT_EQ(b[SHIFTED + CTRL], 0x38);
    EXPECT_EQ(std::string({char(b[SHIFTED + BACKSPACE]), char(b[SHIFTED + TAB]), char(b[SHIFTED + LSHIFT])}), "RUS");
    // Ctrl position: text place in bits 0-1, LED action 2-3, LED 4-5, sound 6-7.
    EXPECT_EQ(b[CTRL], 3 | 1 << 2 | 3 << 4 | 2 << 6);
    EXPECT_EQ(b[LSHIFT], 1);
    EXPECT_EQ(box(1), padded("HotKey: lCtrl-lShift-lAlt"));
    EXPECT_EQ(box(6), padded("Text: Right-Bottom \"RUS\""));
    EXPECT_EQ(box(7), padded("Lock LED: CL Reset"));
    EXPECT_EQ(sim::pc().vector(0x09), bios_int09);
}

TEST_F(StateWindow, NewEntryEditsTheDefaultKeyboardAndTheNextNewLayoutTakesIt) {
    lay({{0x01, "Layout 0", 0, 3}});
    settings_block.current_layout = 1;  // the New entry
    std::vector<uint8_t> layout0 = body(0);
    open_keyboards();
    const uint8_t* dk = settings_block.default_keyboard.bytes;
    EXPECT_EQ(dk[ESC], 0xFF) << "shown once: valid settings";
    EXPECT_EQ(dk[SHIFTED + ESC], 0xFF);
    key(key::TAB);
    key(KEY_S);
    key(digit(3));  // Noise1
    key(key::ESC);
    key(key::ENTER);  // New: the name dialog
    type("Fresh");
    key(key::ENTER);
    run();
    EXPECT_EQ(dk[CTRL] >> 6, 2);
    EXPECT_EQ(body(0), layout0);
    ASSERT_EQ(names(0x01), (std::vector<std::string>{"Layout 0", "Fresh"}));
    EXPECT_EQ(body(1)[CTRL] >> 6, 2) << "the new layout starts with the Default Keyboard's settings";
}

TEST_F(StateWindow, DialogSlidesUpToRowTwoSwallowsOtherKeysAndSlidesBack) {
    for (uint8_t scroll : {data::option::ON_FIRST_ON, data::option::ON_FIRST_OFF}) {
        SCOPED_TRACE(scroll == data::option::ON_FIRST_ON ? "Scroll Windows ON" : "Scroll Windows OFF");
        settings_block.scroll_windows = scroll;
        lay_layout(data::layout_russian.body);
        open_keyboards();
        std::vector<std::string> rows;
        std::vector<uint16_t> before = screen_cells();
        status_reads = 0;
        int reads_at_open = 0;
        key(key::TAB);
        check([&] {
            reads_at_open = status_reads;
            for (int r = 2; r <= 11; ++r) rows.push_back(text(r, 31, 46));
        });
        key(key::ALT_X);  // swallowed: the environment does not ask to exit
        key(uint16_t(0x1000 | 'z'));
        check([&] { EXPECT_TRUE(dialog_open()); });
        key(key::TAB);
        run();
        ASSERT_EQ(rows.size(), 10u);
        // Title centred in the state-block frame: (46 - 14) / 2 = 16.
        EXPECT_EQ(rows[0].substr(16, 14), " State Window ");
        EXPECT_EQ(rows[1].substr(1, 20), "HotKey: rShift      ");
        EXPECT_EQ(rows[2].substr(1, 28), "Condition: Press-Drop/Toggle");
        EXPECT_EQ(rows[8].substr(1, 7), "Return ") << "the Return item in the eighth row";
        EXPECT_EQ(uint8_t(rows[9][0]), 0xDB) << "bottom frame below it";
        if (scroll == data::option::ON_FIRST_ON)
            EXPECT_GE(reads_at_open, 12) << "each step waits for a retrace";
        else
            EXPECT_EQ(reads_at_open, 0);
        EXPECT_FALSE(dialog_open());
        EXPECT_EQ(screen_cells(), before) << "the screen as before, the box included";
        keys_({key::ESC});
    }
}

// The global keys go on working in the dialog: the help switch (the screen's 25 rows stay,
// the selector's picture is not drawn over the dialog), its pages, the macro key, the Font
// Test; the dialog stays open.
TEST_F(StateWindow, GlobalKeysWorkInsideTheDialog) {
    lay_layout(data::layout_russian.body);
    prepare_help();
    open_keyboards();
    std::vector<uint16_t> before, after;
    key(key::TAB);
    check([&] { before = screen_cells(); });
    const uint16_t noted[] = {key::CTRL_PGDN, key::CTRL_PGUP, key::F9, key::CTRL_T};
    key(key::F1);
    for (uint16_t k : noted) key(k);
    check([&] {
        after = screen_cells();
        EXPECT_EQ(sim::pc().at(0x40, 0x85), 8) << "help on: 8-line cells";
        EXPECT_EQ(globals_taken, std::vector<uint16_t>(std::begin(noted), std::end(noted)));
        EXPECT_TRUE(dialog_open());
    });
    key(key::F1);
    key(key::TAB);
    run();
    expect_same_cells(before, after);
}

}  // namespace
