// Font Test and BIOS Font Test: keys typed through the current layout (the documented
// Russian and a blank layout) or untranslated, the line's colour and so its character
// block, the window and its palette, Esc and the close box.
#include <vector>

#include "data/settings_block.h"
#include "fonttools/font_test.h"
#include "library/store.h"
#include "platform/memory_map.h"
#include "scripted_ui.h"
#include "shipped_library.h"

namespace {

using namespace ui;

constexpr int WIN_COL = 13, WIN_ROW = 9;  // 50 x 4 centred on 80 x 25
constexpr int LINE_ROW = WIN_ROW + 3, LINE_COL = WIN_COL + 2;

// The window runs its own loop: the scripted keyboard offers one key per dispatch.
struct FontTest : ScriptedUi {
    FarPtr store = FarPtr::at(memory_map::library_store());
    // The window as it was once the typed keys were handled.
    std::vector<uint16_t> line;
    std::string title_row, body;
    uint8_t title_attr = 0, frame_attr = 0;

    void SetUp() override {
        ScriptedUi::SetUp();
        copy_to_store(store, shipped_library_bytes());
        lib::set_store(store);
        data::settings_block = data::default_settings();
        data::settings_block.current_layout = 1;  // Vesk:Russian
    }
    void capture() {
        line.clear();
        for (int c = 0; c < 46; ++c) line.push_back(cell(LINE_ROW, LINE_COL + c));
        title_row = text(WIN_ROW, WIN_COL, 50);
        body = text(WIN_ROW + 2, WIN_COL + 2, 16);
        title_attr = attr(WIN_ROW, WIN_COL + 20);
        frame_attr = attr(WIN_ROW, WIN_COL);
    }
    void caps_lock(bool on) { platform::poke8(0x40, 0x17, on ? 0x40 : 0x00); }
    // Types the keys, takes the window as it then is, and closes it with Esc.
    void run(const std::vector<uint16_t>& typed, bool bios) {
        idle = 0;
        for (uint16_t k : typed) key(k);
        check([this] { capture(); });
        key(key::ESC);
        if (bios)
            fonttools::open_bios_font_test();
        else
            fonttools::open_font_test();
        EXPECT_TRUE(script_done());
        EXPECT_LT(idle, ESC_AFTER) << "closed by the script's Esc";
    }
    uint8_t ch_at(int i) const { return uint8_t(line[i]); }
    uint8_t attr_at(int i) const { return uint8_t(line[i] >> 8); }
};

constexpr uint16_t Q = 0x1071, SHIFT_Q = 0x1051, BRACKET = 0x1A5B, ONE = 0x0231, SPACE = 0x3920;
constexpr uint16_t SEMICOLON = 0x273B, ALT_KEYPAD_200 = 0x00C8, F5 = 0x3F00;

TEST_F(FontTest, TypesThroughTheCurrentLayoutInTheCurrentFont) {
    // Russian, as documented: q -> 0xA9, Q -> 0x89, [ -> 0xE5, ; -> 0xA6; digits, the
    // space bar, keypad characters and function keys are not translated.
    caps_lock(false);
    run({Q, SHIFT_Q, BRACKET, SEMICOLON, ONE, SPACE, ALT_KEYPAD_200, F5}, false);
    ASSERT_FALSE(line.empty());
    const uint8_t expected[] = {0xA9, 0x89, 0xE5, 0xA6, '1', ' ', 0xC8, ' '};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ch_at(i), expected[i]) << "position " << i;
    // Colour index 0x61: attribute 0x0D, bit 3 set, so block 1 (the current font).
    for (int i = 0; i < 46; ++i) ASSERT_EQ(attr_at(i), colour(0x61)) << "position " << i;
    EXPECT_EQ(colour(0x61), 0x0D);
    EXPECT_NE(title_row.find(" Font Test "), std::string::npos);
    EXPECT_NE(title_row.find("[\xFE]"), std::string::npos);
    EXPECT_EQ(body, "FontTest Editor:");
    // The test palette: 2..6 from 98..102 while the window is open.
    EXPECT_EQ(title_attr, colour(98));
    EXPECT_EQ(frame_attr, colour(99));
    EXPECT_EQ(colours.entry[2], colour(2));  // swapped back
    EXPECT_EQ(colours.entry[98], colour(98));
}

TEST_F(FontTest, CapsLockTakesTheCasePairs) {
    // [ gives the Russian letter on a punctuation key, which only the pair list turns into
    // its capital; Latin letter keys come from the BIOS already shifted.
    caps_lock(true);
    run({BRACKET, 0x1051 /* Q with Caps Lock */}, false);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(ch_at(0), 0x95);
    EXPECT_EQ(ch_at(1), 0x89);
}

TEST_F(FontTest, BlankLayoutAndNewEntry) {
    // A layout of blanks switches translation off.
    lib::Found ru = lib::library_find(lib::KIND_LAYOUT, 1);
    for (int i = 0; i < 106; ++i) (ru.data + i).write8(' ');
    caps_lock(false);
    run({Q, BRACKET}, false);
    EXPECT_EQ(ch_at(0), 'q');
    EXPECT_EQ(ch_at(1), '[');
    // The New entry (index = layout count) is the Default Keyboard: q -> 0xA9 there too,
    // and its unshifted "=" key gives 0xF7.
    line.clear();
    data::settings_block.current_layout = uint8_t(lib::library_count(lib::KIND_LAYOUT));
    run({Q, 0x0D3D}, false);
    EXPECT_EQ(ch_at(0), 0xA9);
    EXPECT_EQ(ch_at(1), 0xF7);
}

TEST_F(FontTest, BiosFontTestShowsTheKeysUntranslatedInTheScreenFont) {
    caps_lock(false);
    run({Q, BRACKET, ONE}, true);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(ch_at(0), 'q');
    EXPECT_EQ(ch_at(1), '[');
    EXPECT_EQ(ch_at(2), '1');
    // Colour index 0x49: attribute 0x06, bit 3 clear (block 0).
    for (int i = 0; i < 46; ++i) ASSERT_EQ(attr_at(i), colour(0x49)) << "position " << i;
    EXPECT_EQ(colour(0x49), 0x06);
    EXPECT_NE(title_row.find(" BIOS Font Test "), std::string::npos);
}

TEST_F(FontTest, EscAndTheCloseBoxRestoreTheScreen) {
    std::vector<uint16_t> before;
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) before.push_back(cell(r, c));
    auto screen_now = [&] {
        std::vector<uint16_t> now;
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c) now.push_back(cell(r, c));
        return now;
    };
    run({Q}, false);
    EXPECT_EQ(screen_now(), before);
    // The close box on the top frame: a click there ends the window (no Esc is needed).
    idle = 0;
    key(Q);
    click(WIN_COL + 2, WIN_ROW);
    fonttools::open_font_test();
    EXPECT_EQ(screen_now(), before);
    EXPECT_TRUE(script_done());
    EXPECT_LT(idle, ESC_AFTER) << "closed by the click, not by an Esc served after the script";
}

}  // namespace
