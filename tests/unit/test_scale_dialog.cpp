// The Scale Font dialog opened from the font selector on the simulated PC: its window, the
// pending font behind the terminator recomputed by the parameter keys and buttons, OK
// linking it in under the typed or proposed name, Cancel leaving the library as it was,
// marked characters, the 18-font refusal.
#include <vector>

#include "selector_fixture.h"

namespace {

using namespace ui;

constexpr uint16_t KEY_S = 0x1F73, GRAY_MINUS = 0x4A2D, GRAY_PLUS = 0x4E2B;
constexpr uint8_t WIN_COL = 1, WIN_ROW = 3;

struct ScaleDialog : SelectorFixture {
    void SetUp() override {
        SelectorFixture::SetUp();
        lay({{0x02, "Sixteen", 16, 5}, {0x82, "Marked fourteen", 14, 6}});
    }
    void scale(uint8_t font) {
        data::settings_block.current_font = font;
        key(key::ALT_F);
        key(KEY_S);
    }
    // The value shown for parameter i (rows 5, 7, ..., column 18 of the dialog).
    std::string value(int i) const { return text(WIN_ROW + 5 + 2 * i, WIN_COL + 18, 2); }
    FarPtr terminator() const {
        FarPtr p = store;
        while (p.read16()) p = lib::library_next(p);
        return p;
    }
};

TEST_F(ScaleDialog, SixteenToEightAndOkAddsTheFontUnderTheProposedName) {
    scale(0);
    check([&] {
        EXPECT_NE(text(WIN_ROW, WIN_COL, 26).find(" Scale Font "), std::string::npos);
        EXPECT_EQ(text(WIN_ROW, WIN_COL + 2, 3), "[\xFE]");
        EXPECT_EQ(text(WIN_ROW + 2, WIN_COL + 2, 20), "Enter New Font Name:");
        EXPECT_EQ(text(WIN_ROW + 3, WIN_COL + 2, 22), "s_Sixteen             ");
        EXPECT_EQ(text(WIN_ROW + 5, WIN_COL + 1, 11), "Skip@Start:");
        EXPECT_EQ(text(WIN_ROW + 13, WIN_COL + 1, 10), "FontYSize:");
        EXPECT_EQ(value(0), "00");
        EXPECT_EQ(value(4), "16");
        // The pending font lies behind the terminator: kind without the mark, name, height.
        FarPtr t = terminator();
        EXPECT_EQ(t.read16(), 0);
        EXPECT_EQ((t + 2).read8(), 0x02);
        EXPECT_EQ((t + 19).read16(), 16);
    });
    for (int i = 0; i < 8; ++i) key(GRAY_MINUS);
    check([&] {
        EXPECT_EQ(value(4), "08");
        EXPECT_EQ((terminator() + 19).read16(), 8);
    });
    key(key::ENTER);
    run();
    std::vector<Rec> fonts = of_kind(0x02);
    ASSERT_EQ(fonts.size(), 3u);
    EXPECT_EQ(fonts[2].name, "s_Sixteen       ");
    EXPECT_EQ(fonts[2].kind, 0x02);
    ASSERT_EQ(fonts[2].data.read16(), 8);
    EXPECT_EQ((fonts[2].data - 19).read16(), 0x12 + 256 * 8);
    for (int k = 0; k < 256; ++k) {
        std::vector<uint8_t> want(8);
        for (int j = 0; j < 8; ++j) want[j] = uint8_t(glyph_row(5, k, 2 * j) | glyph_row(5, k, 2 * j + 1));
        ASSERT_EQ(glyph(fonts[2].data, k), want) << "code " << k;
    }
    EXPECT_EQ(terminator().read16(), 0);
    EXPECT_EQ(names(0x02), (std::vector<std::string>{"Sixteen", "Marked fourteen", "s_Sixteen"}));
}

// Each parameter's " - " and " + " buttons: three cells each, at dialog columns 14 (one
// right of 13, which "Insert@Start:" reaches) and 20, then the right-shadow cell and the
// bottom-shadow row from the second column to one past the end.
TEST_F(ScaleDialog, MinusAndPlusButtonsAreDrawnWithTheirTexts) {
    scale(0);
    check([&] {
        for (int row = 5; row <= 13; row += 2) {
            SCOPED_TRACE(row);
            int r = WIN_ROW + row;
            EXPECT_EQ(text(r, WIN_COL + 14, 3), " - ");
            EXPECT_EQ(text(r, WIN_COL + 20, 3), " + ");
            EXPECT_EQ(text(r, WIN_COL + 18, 2), row == 13 ? "16" : "00");
            EXPECT_EQ(uint8_t(text(r, WIN_COL + 17, 1)[0]), 0xDC);
            EXPECT_EQ(uint8_t(text(r, WIN_COL + 23, 1)[0]), 0xDC);
            EXPECT_EQ(text(r + 1, WIN_COL + 15, 3), "\xDF\xDF\xDF");
            EXPECT_EQ(text(r + 1, WIN_COL + 21, 3), "\xDF\xDF\xDF");
        }
        EXPECT_EQ(text(WIN_ROW + 7, WIN_COL + 1, 13), "Insert@Start:");
    });
    // The buttons act over their whole width.
    click(WIN_COL + 22, WIN_ROW + 7);  // the right cell of Insert@Start's " + "
    check([&] { EXPECT_EQ(value(1), "01"); });
    click(WIN_COL + 16, WIN_ROW + 7);  // the right cell of its " - "
    check([&] { EXPECT_EQ(value(1), "00"); });
    key(key::ESC);
    run();
}

TEST_F(ScaleDialog, CancelAndEscLeaveTheLibraryAsItWas) {
    std::vector<Rec> before = records();
    FarPtr end = terminator();
    scale(0);
    key(key::UP);
    click(WIN_COL + 14 + 1, WIN_ROW + 15);  // " Cancel "
    key(KEY_S);
    key(key::INS);
    key(key::ESC);
    run();
    EXPECT_EQ(records().size(), before.size());
    EXPECT_EQ(terminator().linear, end.linear);
    EXPECT_EQ(names(0x02), (std::vector<std::string>{"Sixteen", "Marked fourteen"}));
}

TEST_F(ScaleDialog, MarkedCharactersAreScaledWhole) {
    // Insert@Start 2 and Insert@End 2 at 14: unmarked glyphs use rows 2 to 11, the marked
    // character all 14 rows.
    data::settings_block.char_marks[0x41 / 8] = uint8_t(0x80 >> (0x41 % 8));
    scale(1);
    key(key::INS);
    key(key::INS);
    key(key::HOME);
    key(key::HOME);
    check([&] {
        EXPECT_EQ(value(1), "02");
        EXPECT_EQ(value(3), "02");
    });
    key(key::ENTER);
    run();
    std::vector<Rec> fonts = of_kind(0x02);
    ASSERT_EQ(fonts.size(), 3u);
    EXPECT_EQ(fonts[2].name, "s_Marked fourtee");
    EXPECT_EQ(fonts[2].kind, 0x02) << "the new font is not marked";
    std::vector<uint8_t> marked(14), plain = glyph(fonts[2].data, 0x42);
    for (int r = 0; r < 14; ++r) marked[r] = glyph_row(6, 0x41, r);
    EXPECT_EQ(glyph(fonts[2].data, 0x41), marked);
    for (int r : {0, 1, 12, 13}) EXPECT_EQ(plain[r], 0) << "row " << r;
}

TEST_F(ScaleDialog, TypedNameAndParameterLimits) {
    scale(0);
    for (int i = 0; i < 20; ++i) key(GRAY_MINUS);
    for (int i = 0; i < 5; ++i) key(key::UP);
    check([&] {
        EXPECT_EQ(value(4), "03");  // not below 3
        EXPECT_EQ(value(0), "02");  // skip at start below the target height
    });
    for (int i = 0; i < 40; ++i) key(GRAY_PLUS);
    click(WIN_COL + 14, WIN_ROW + 9);  // "-" of Skip@End: nothing below 0
    click(WIN_COL + 20, WIN_ROW + 9);  // "+" of Skip@End
    check([&] {
        EXPECT_EQ(value(4), "32");  // not above 32
        EXPECT_EQ(value(2), "01");
    });
    type("abc");
    key(key::ENTER);
    run();
    std::vector<Rec> fonts = of_kind(0x02);
    ASSERT_EQ(fonts.size(), 3u);
    EXPECT_EQ(fonts[2].name, "abc             ");
    EXPECT_EQ(fonts[2].data.read16(), 32);
}

TEST_F(ScaleDialog, EighteenFontsShowTheErrorBoxInstead) {
    lay(fonts_named(18));
    scale(0);
    check([&] {
        bool shown = false;
        for (int r = 0; r < 25; ++r) shown |= text(r, 0, 80).find(" Sorry, but more than 18 items") != std::string::npos;
        EXPECT_TRUE(shown);
    });
    key(key::SPACE);
    key(key::ESC);
    run();
    EXPECT_EQ(of_kind(0x02).size(), 18u);
}

}  // namespace
