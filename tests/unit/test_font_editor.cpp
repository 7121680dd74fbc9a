// The Font Editor opened from the font selector on the simulated PC: its screen places, the
// keys and buttons as they reach the glyph in the library, scrolling for low and tall
// glyphs, the mouse on the grid, the frame, the buttons and the ASCII table, Right Shift
// drawing, the preview slots and what closing gives back.
#include <vector>

#include "fonttools/editor_parts.h"
#include "selector_fixture.h"

namespace {

using namespace ui;

constexpr uint16_t KEY_E = 0x1265, KEY_I = 0x1769, KEY_Q = 0x1071, KEY_X = 0x2D78, KEY_F = 0x2166;
constexpr uint16_t GRAY_PLUS = 0x4E2B, GRAY_STAR = 0x372A, SLASH = 0x352F;
constexpr uint8_t GRID_ROW = 3, GRID_COL = 55, CHAR_LEFT = 54, CHAR_RIGHT = 79;
constexpr uint8_t EDITOR_COL = 35, EDITOR_ROW = 2;
// The editor's colour indices for pixels (docs/architecture.md).
constexpr uint8_t PIXEL_CLEAR = 71, PIXEL_SET = 81, CURSOR_CLEAR = 94, CURSOR_SET = 96;

struct FontEditor : SelectorFixture {
    // A font named "Eight" of height 8, one of height 20, one of 16; the current one is
    // chosen by the test.
    void SetUp() override {
        SelectorFixture::SetUp();
        lay({{0x02, "Eight", 8, 1}, {0x02, "Twenty", 20, 2}, {0x02, "Sixteen", 16, 3}});
        fonttools::editor::state = {};
    }
    FarPtr glyph_at(uint8_t font, uint8_t code) const {
        FarPtr d = of_kind(0x02)[font].data;
        return d + 2 + uint32_t(code) * d.read16();
    }
    std::vector<uint8_t> glyph(uint8_t font, uint8_t code) const {
        return SelectorFixture::glyph(of_kind(0x02)[font].data, code);
    }
    void set_glyph(uint8_t font, uint8_t code, const std::vector<uint8_t>& rows) {
        FarPtr g = glyph_at(font, code);
        for (size_t r = 0; r < rows.size(); ++r) (g + r).write8(rows[r]);
    }
    // Opens the editor on font `font` (the script goes on inside its loop).
    void edit(uint8_t font) {
        data::settings_block.current_font = font;
        key(key::ALT_F);
        key(KEY_E);
    }
    // Screen row of glyph row r with the window top at `top`.
    static uint8_t screen_row(uint8_t h, uint8_t r, uint8_t top = 0) {
        return uint8_t(GRID_ROW + (h < 19 ? (19 - h) / 2 : 0) + r - top);
    }
    // The pixel's three cells: glyphs 09h 0Ah 0Bh in one attribute (the middle one shows
    // the pen instead at the cursor).
    uint8_t pixel_attr(uint8_t row, uint8_t x) const { return attr(row, GRID_COL + 3 * x); }
    uint8_t pen_cell(uint8_t row, uint8_t x) const { return uint8_t(cell(row, GRID_COL + 3 * x + 1)); }
    const fonttools::EditState& st() const { return fonttools::editor::state; }
};

TEST_F(FontEditor, LowGlyphIsCentredAndPagesDoNothing) {
    edit(0);
    check([&] {
        // Height 8: five blank rows above, row 0 of the glyph on screen row 8.
        EXPECT_EQ(text(GRID_ROW, GRID_COL, 24), std::string(24, ' '));
        EXPECT_EQ(text(GRID_ROW + 4, GRID_COL, 24), std::string(24, ' '));
        EXPECT_EQ(cell(8, GRID_COL) & 0xFF, 0x09);
        EXPECT_EQ(cell(8, GRID_COL + 2) & 0xFF, 0x0B);
        EXPECT_EQ(text(16, GRID_COL, 24), std::string(24, ' '));
        // The cursor at row 0, column 0, drawn with a clear pen.
        uint8_t row0 = glyph_row(1, 0, 0);
        EXPECT_EQ(pixel_attr(8, 0), colour(row0 & 0x80 ? CURSOR_SET : CURSOR_CLEAR));
        EXPECT_EQ(pen_cell(8, 0), 0x0A);
        for (uint8_t x = 1; x < 8; ++x)
            EXPECT_EQ(pixel_attr(8, x), colour(row0 & (0x80 >> x) ? PIXEL_SET : PIXEL_CLEAR)) << int(x);
        // The Editor window and the Char window's title.
        EXPECT_NE(text(EDITOR_ROW, EDITOR_COL, 19).find(" Editor "), std::string::npos);
        EXPECT_NE(text(2, CHAR_LEFT, 26).find(" Char "), std::string::npos);
        EXPECT_EQ(text(EDITOR_ROW + 2, EDITOR_COL + 2, 8), "Preview:");
    });
    key(key::DOWN);
    key(key::PGDN);
    check([&] { EXPECT_EQ(st().row, 1); EXPECT_EQ(st().top, 0); });
    key(key::PGUP);
    check([&] { EXPECT_EQ(st().row, 1); EXPECT_EQ(st().top, 0); });
    key(key::ESC);
    run();
}

TEST_F(FontEditor, TallGlyphScrollsWithTheCursorAndStopsAtTheLastTop) {
    edit(1);
    for (int i = 0; i < 18; ++i) key(key::DOWN);
    check([&] { EXPECT_EQ(st().row, 18); EXPECT_EQ(st().top, 0); });
    key(key::DOWN);
    check([&] {
        EXPECT_EQ(st().row, 19);
        EXPECT_EQ(st().top, 1);
        // Row 1 of the glyph is now the first grid row, the cursor on the last one.
        EXPECT_EQ(pixel_attr(GRID_ROW + 18, 0), colour(glyph_row(2, 0, 19) & 0x80 ? CURSOR_SET : CURSOR_CLEAR));
    });
    key(key::PGDN);
    check([&] { EXPECT_EQ(st().top, 1); EXPECT_EQ(st().row, 19); });
    key(key::PGUP);
    check([&] { EXPECT_EQ(st().top, 0); EXPECT_EQ(st().row, 18); });
    key(key::PGDN);
    check([&] { EXPECT_EQ(st().top, 1); EXPECT_EQ(st().row, 19); });
    key(key::END);
    key(key::RIGHT);
    key(key::RIGHT);
    check([&] { EXPECT_EQ(st().row, 19); EXPECT_EQ(st().col, 2); EXPECT_EQ(st().top, 1); });
    key(key::HOME);
    check([&] { EXPECT_EQ(st().row, 0); EXPECT_EQ(st().col, 0); EXPECT_EQ(st().top, 0); });
    key(key::ESC);
    run();
}

TEST_F(FontEditor, KeysChangeTheGlyphInTheLibraryAtOnce) {
    std::vector<uint8_t> orig = glyph(0, 0);
    edit(0);
    key(KEY_I);  // invert, scope A
    check([&] {
        std::vector<uint8_t> want = orig;
        for (auto& v : want) v = uint8_t(~v);
        EXPECT_EQ(glyph(0, 0), want);
    });
    key(KEY_I);  // and back
    key(KEY_Q);  // scope "?": In acts on the cursor row (R)
    key(key::DOWN);
    key(KEY_I);
    check([&] {
        std::vector<uint8_t> want = orig;
        want[1] = uint8_t(~want[1]);
        EXPECT_EQ(glyph(0, 0), want);
        // The labels of the tools the scope affects show it: each "~" is now "&".
        EXPECT_EQ(text(EDITOR_ROW + 13, EDITOR_COL + 1, 3), " ? ");
    });
    key(key::TAB);  // columns: In acts on column 0 in every row
    key(KEY_I);
    key(key::SPACE);  // and the pixel under the cursor toggles
    check([&] {
        std::vector<uint8_t> want = orig;
        want[1] = uint8_t(~want[1]);
        for (auto& v : want) v ^= 0x80;
        want[1] ^= 0x80;
        EXPECT_EQ(glyph(0, 0), want);
        EXPECT_EQ(pen_cell(screen_row(8, 1), 0), st().pen ? 0xFF : 0x0A);
    });
    key(KEY_Q);
    key(key::TAB);
    key(key::ESC);
    run();
}

// U (Undo) and R (Return) as the keyboard gives them: lower case, and upper case with Shift.
TEST_F(FontEditor, UndoAndReturnTakeTheirLetterInEitherCase) {
    for (bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "with Shift" : "lower case");
        SetUp();
        std::vector<uint8_t> orig = glyph(0, 0), inverted = orig;
        for (auto& v : inverted) v = uint8_t(~v);
        edit(0);
        letter_key('i');
        check([&] { EXPECT_EQ(glyph(0, 0), inverted); });
        shift ? shifted_key('u') : letter_key('u');  // PUT of the buffer loaded on opening
        check([&] { EXPECT_EQ(glyph(0, 0), orig); });
        shift ? shifted_key('r') : letter_key('r');
        check([&] {
            // Closed: the Char window gone, the selector's ASCII Table back at column 31.
            EXPECT_EQ(text(2, CHAR_LEFT, 26).find(" Char "), std::string::npos);
            EXPECT_NE(text(2, 31, 35).find(" ASCII Table "), std::string::npos);
        });
        run();
        EXPECT_EQ(glyph(0, 0), orig);
    }
}

TEST_F(FontEditor, ButtonsCycleTheirLabels) {
    edit(0);
    key(SLASH);
    check([&] { EXPECT_EQ(text(EDITOR_ROW + 4, EDITOR_COL + 13, 5), " OR  "); });
    key(SLASH);
    key(SLASH);
    key(SLASH);
    check([&] { EXPECT_EQ(text(EDITOR_ROW + 4, EDITOR_COL + 13, 5), " PUT "); });
    key(0x1265);  // E: the shift mode
    check([&] { EXPECT_EQ(text(EDITOR_ROW + 5, EDITOR_COL + 13, 5), " CLR "); EXPECT_TRUE(st().clr); });
    key(0x1265);
    key(GRAY_STAR);
    check([&] {
        EXPECT_TRUE(st().copy_mode);
        EXPECT_EQ(text(EDITOR_ROW + 15, EDITOR_COL + 11, 6), " Copy ");
    });
    key(GRAY_STAR);
    check([&] { EXPECT_EQ(text(EDITOR_ROW + 15, EDITOR_COL + 11, 6), " Undo "); });
    key(key::ESC);
    run();
}

TEST_F(FontEditor, MouseArmsFillAndPerformsItAtTheClickedPixel) {
    // A bar in column 2: a fill from column 5 sets columns 3 to 7 in every row.
    set_glyph(0, 0, std::vector<uint8_t>(8, 0x20));
    edit(0);
    click(EDITOR_COL + 2, EDITOR_ROW + 15);  // "  Fill  "
    check([&] {
        EXPECT_EQ(st().armed, fonttools::Tool::fill);
        EXPECT_EQ(glyph(0, 0), std::vector<uint8_t>(8, 0x20)) << "armed, not performed";
    });
    click(GRID_COL + 3 * 5 + 1, screen_row(8, 3));
    check([&] {
        EXPECT_EQ(glyph(0, 0), std::vector<uint8_t>(8, 0x3F));
        EXPECT_EQ(st().armed, fonttools::Tool::none);
        EXPECT_EQ(st().row, 0);  // the cursor went back
        EXPECT_EQ(st().col, 0);
    });
    // A shift in scope A is performed at once by a click.
    click(EDITOR_COL + 8, EDITOR_ROW + 7);  // " Up "
    check([&] { EXPECT_EQ(st().armed, fonttools::Tool::none); });
    // A plain click on a pixel toggles it; the blank rows above a low glyph do nothing.
    click(GRID_COL + 1, screen_row(8, 7));
    click(GRID_COL + 1, GRID_ROW + 1);
    check([&] { EXPECT_EQ(glyph(0, 0), (std::vector<uint8_t>{0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0xBF})); });
    key(key::ESC);
    run();
}

TEST_F(FontEditor, FrameClicksAndBaselineMarkers) {
    edit(1);
    click(CHAR_LEFT, GRID_ROW + 2);  // glyph row 2
    key(key::DOWN);
    key(key::ENTER);                 // glyph row 1 by key
    check([&] {
        EXPECT_EQ(st().baseline, 0x06u);
        EXPECT_EQ(cell(GRID_ROW + 2, CHAR_LEFT) & 0xFF, 0x10);
        EXPECT_EQ(cell(GRID_ROW + 2, CHAR_RIGHT) & 0xFF, 0x11);
        EXPECT_EQ(cell(GRID_ROW + 3, CHAR_LEFT) & 0xFF, ' ');
    });
    click(60, 22);  // the bottom frame row: PgDn
    check([&] { EXPECT_EQ(st().top, 1); EXPECT_EQ(st().row, 2); });
    click(60, 2);  // the top one: PgUp
    check([&] { EXPECT_EQ(st().top, 0); });
    click(CHAR_RIGHT, GRID_ROW + 2);
    check([&] { EXPECT_EQ(st().baseline, 0x02u); });
    key(key::ESC);
    run();
}

TEST_F(FontEditor, CharacterChangesReloadTheUndoBufferAndShiftsDraw) {
    edit(0);
    key(GRAY_PLUS);
    check([&] {
        EXPECT_EQ(selectors::current_char, 1);
        EXPECT_EQ(st().undo[0], glyph_row(1, 1, 0));
        EXPECT_EQ(st().undo[8], 0);
    });
    // A click on a character of the ASCII table (now at the screen's left edge).
    click(2 + 2 * 5, 4 + 4);  // code 0x45
    check([&] { EXPECT_EQ(selectors::current_char, 0x45); EXPECT_EQ(st().undo[3], glyph_row(1, 0x45, 3)); });
    // Left Shift with Down: +16.
    check([&] { platform::poke8(0x40, 0x17, 0x02); });
    key(key::DOWN);
    check([&] { platform::poke8(0x40, 0x17, 0x00); EXPECT_EQ(selectors::current_char, 0x55); });
    // Right Shift with arrows toggles the pixel under the cursor, then moves.
    std::vector<uint8_t> before = glyph(0, 0x55);
    check([&] { platform::poke8(0x40, 0x17, 0x01); });
    key(key::RIGHT);
    key(key::RIGHT);
    key(0x4D36);  // keypad Right with Shift arrives as its digit
    check([&] {
        platform::poke8(0x40, 0x17, 0x00);
        std::vector<uint8_t> want = before;
        want[0] ^= 0xE0;
        EXPECT_EQ(glyph(0, 0x55), want);
        EXPECT_EQ(st().col, 3);
    });
    key(key::ESC);
    run();
}

TEST_F(FontEditor, PreviewSlotsHoldTheGlyphRepeatedAndClosingGivesThemBack) {
    // Screen font 16 lines, glyph 8 lines: each slot holds the glyph twice.
    std::vector<uint8_t> g = glyph(0, 0);
    edit(0);
    check([&] {
        for (int s = 0; s < 4; ++s)
            for (int r = 0; r < 32; ++r)
                ASSERT_EQ(platform::peek8(0xA000, uint16_t((0x13 + s) * 32 + r)), r < 16 ? g[r % 8] : 0)
                    << "slot " << s << " row " << r;
        // The ASCII table's slot in block 1: the 8 lines centred in 16.
        for (int r = 0; r < 16; ++r)
            ASSERT_EQ(platform::peek8(0xA000, uint16_t(0x4000 + r)), r >= 4 && r < 12 ? g[r - 4] : 0) << r;
    });
    key(key::ESC);
    run();
    // The environment font's glyphs are back in the slots (from the Default Font).
    for (int s = 0; s < 4; ++s)
        for (int r = 0; r < 16; ++r)
            ASSERT_EQ(platform::peek8(0xA000, uint16_t((0x13 + s) * 32 + r)), glyph_row(DEFAULT_FONT_SEED, 0x13 + s, r));
    // The selector is back with its ASCII table in its place.
    EXPECT_TRUE(open(selectors::fonts));
    EXPECT_NE(text(2, 31, 35).find(" ASCII Table "), std::string::npos);
}

}  // namespace
