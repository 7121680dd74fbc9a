// Text-art glyphs: parsing, the help font's checks, and the shipped help frame.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "mklib/help_font.h"

namespace {

std::string block(const char* code, const char* rows) { return std::string(code) + "\n" + rows; }
const char* const EIGHT_ROWS = "#.......\n.#......\n..#.....\n...#....\n....#...\n.....#..\n......#.\n.......#\n";

TEST(GlyphArt, ReadsCodesAndRowsWithTheLeftmostPixelInBitSeven) {
    std::string text = "# comment\n\n" + block("0x0D  corner", EIGHT_ROWS) + "\n" +
                       block("0xF0", "########\n........\n#.#.#.#.\n........\n........\n........\n........\n.......#\n");
    mklib::GlyphArtResult r = mklib::parse_glyph_art(text, "t.txt");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.glyphs.size(), 2u);
    EXPECT_EQ(r.glyphs[0].code, 0x0D);
    const uint8_t diagonal[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r.glyphs[0].rows[i], diagonal[i]);
    EXPECT_EQ(r.glyphs[1].code, 0xF0);
    EXPECT_EQ(r.glyphs[1].rows[0], 0xFF);
    EXPECT_EQ(r.glyphs[1].rows[2], 0xAA);
    EXPECT_EQ(r.glyphs[1].rows[7], 0x01);
}

TEST(GlyphArt, RefusesMalformedBlocksWithTheLine) {
    struct Case {
        std::string text;
        const char* in_error;
    } cases[] = {
        {block("0x01", "#......\n"), "t.txt:2:"},                            // 7 pixels
        {block("0x01", "#......x\n"), "t.txt:2:"},                           // not '#' or '.'
        {block("0x01", EIGHT_ROWS) + "#.......\n", "t.txt:10:"},             // a ninth row
        {block("0x01", "........\n........\n"), "ends after 2 rows"},
        {block("0x01", EIGHT_ROWS) + block("0x01", EIGHT_ROWS), "already drawn"},
        {block("0xZZ", EIGHT_ROWS), "t.txt:1:"},
        {block("1", EIGHT_ROWS), "t.txt:1:"},
    };
    for (const Case& c : cases) {
        mklib::GlyphArtResult r = mklib::parse_glyph_art(c.text, "t.txt");
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_NE(r.error.find(c.in_error), std::string::npos) << r.error;
    }
}

// 27 glyphs: the help window's codes and eight letters, each a pattern no zero base has.
std::vector<mklib::GlyphArt> full_set() {
    std::vector<mklib::GlyphArt> art;
    for (uint8_t code : mklib::HELP_GLYPH_CODES) art.push_back({code, {code, 1, 2, 3, 4, 5, 6, 7}, 1});
    for (uint8_t code = 0x90; code < 0x98; ++code) art.push_back({code, {code, 1, 2, 3, 4, 5, 6, 7}, 1});
    return art;
}

TEST(HelpGlyphs, AreLaidOverTheBaseFont) {
    std::vector<uint8_t> glyphs(256 * 8, 0);
    std::string error;
    ASSERT_TRUE(mklib::apply_help_glyphs(glyphs, full_set(), "t.txt", error)) << error;
    EXPECT_EQ(glyphs[0x0D * 8 + 0], 0x0D);
    EXPECT_EQ(glyphs[0x0D * 8 + 7], 7);
    EXPECT_EQ(glyphs[0x97 * 8 + 3], 3);
    EXPECT_EQ(glyphs[0x0C * 8 + 3], 0);  // not drawn: left alone
}

TEST(HelpGlyphs, RefuseIncompleteOrRedundantSets) {
    std::vector<uint8_t> base(256 * 8, 0);
    auto missing_frame = full_set();
    missing_frame.erase(missing_frame.begin() + 9);  // 0x0D
    missing_frame.push_back({0x98, {1, 1, 1, 1, 1, 1, 1, 1}, 1});
    auto too_few = full_set();
    too_few.pop_back();
    auto same_as_base = full_set();
    same_as_base.back() = {0x97, {0, 0, 0, 0, 0, 0, 0, 0}, 5};
    struct Case {
        std::vector<mklib::GlyphArt> art;
        const char* in_error;
    } cases[] = {
        {missing_frame, "0x0D"},
        {too_few, "26 glyphs"},
        {same_as_base, "t.txt:5:"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> glyphs = base;
        std::string error;
        EXPECT_FALSE(mklib::apply_help_glyphs(glyphs, c.art, "t.txt", error));
        EXPECT_NE(error.find(c.in_error), std::string::npos) << error;
    }
}

// --- The shipped help font source ---

std::map<uint8_t, mklib::GlyphArt> shipped_art() {
    std::ifstream in(VESK_DATA_DIR "/helpfont.txt");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    mklib::GlyphArtResult r = mklib::parse_glyph_art(text, "helpfont.txt");
    EXPECT_TRUE(r.ok) << r.error;
    std::map<uint8_t, mklib::GlyphArt> by_code;
    for (const auto& g : r.glyphs) by_code[g.code] = g;
    return by_code;
}

uint8_t column(const mklib::GlyphArt& g, int x) {
    uint8_t bits = 0;
    for (int r = 0; r < 8; ++r) bits = uint8_t(bits << 1 | ((g.rows[r] >> (7 - x)) & 1));
    return bits;
}

TEST(ShippedHelpFont, EightOfItsGlyphsAreCyrillicLetters) {
    auto art = shipped_art();
    ASSERT_EQ(art.size(), 27u);
    int letters = 0;
    for (const auto& [code, g] : art) {
        bool listed = std::find(std::begin(mklib::HELP_GLYPH_CODES), std::end(mklib::HELP_GLYPH_CODES),
                                code) != std::end(mklib::HELP_GLYPH_CODES);
        bool letter = (code >= 0x80 && code <= 0xAF) || (code >= 0xE0 && code <= 0xF7);
        EXPECT_TRUE(listed != letter) << "code " << int(code);
        letters += letter;
    }
    EXPECT_EQ(letters, 8);
}

// The help frame set is 0D 0E 0F / 12 12 / 17 0E 1C (corners, lines, corners). Where two
// frame cells meet, the pixels on the shared edge must line up, and no line may leave the
// frame on its outer side.
TEST(ShippedHelpFont, FrameGlyphsJoinUpAsAFrame) {
    auto art = shipped_art();
    enum : uint8_t { TL = 0x0D, TOP = 0x0E, TR = 0x0F, SIDE = 0x12, BL = 0x17, BOTTOM = 0x0E, BR = 0x1C };
    struct Across {
        uint8_t left, right;
    } across[] = {{TL, TOP}, {TOP, TOP}, {TOP, TR}, {BL, BOTTOM}, {BOTTOM, BOTTOM}, {BOTTOM, BR}};
    for (const Across& p : across) {
        uint8_t edge = column(art[p.left], 7);
        EXPECT_NE(edge, 0) << "no line leaves 0x" << std::hex << int(p.left) << " to the right";
        EXPECT_EQ(edge, column(art[p.right], 0)) << std::hex << int(p.left) << " | " << int(p.right);
    }
    struct Down {
        uint8_t upper, lower;
    } down[] = {{TL, SIDE}, {TR, SIDE}, {SIDE, SIDE}, {SIDE, BL}, {SIDE, BR}};
    for (const Down& p : down) {
        uint8_t edge = art[p.upper].rows[7];
        EXPECT_NE(edge, 0) << "no line leaves 0x" << std::hex << int(p.upper) << " downwards";
        EXPECT_EQ(edge, art[p.lower].rows[0]) << std::hex << int(p.upper) << " over " << int(p.lower);
    }
    struct Outside {
        uint8_t code;
        bool top, bottom, left, right;
    } outside[] = {{TL, true, false, true, false}, {TR, true, false, false, true},
                   {BL, false, true, true, false}, {BR, false, true, false, true}};
    for (const Outside& o : outside) {
        const auto& g = art[o.code];
        if (o.top) {
            EXPECT_EQ(g.rows[0], 0) << std::hex << int(o.code);
        }
        if (o.bottom) {
            EXPECT_EQ(g.rows[7], 0) << std::hex << int(o.code);
        }
        if (o.left) {
            EXPECT_EQ(column(g, 0), 0) << std::hex << int(o.code);
        }
        if (o.right) {
            EXPECT_EQ(column(g, 7), 0) << std::hex << int(o.code);
        }
    }
    // Top and bottom share a glyph, so its line cannot touch either cell edge; likewise the sides.
    EXPECT_EQ(art[TOP].rows[0] | art[TOP].rows[7], 0);
    EXPECT_EQ(column(art[SIDE], 0) | column(art[SIDE], 7), 0);
}

}  // namespace
