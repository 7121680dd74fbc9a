// The font selector's block operations on small libraries: Copy and Cut into the block
// clipboard, PstOvr and Paste between fonts of different heights, the edges of a font, a
// clipboard replaced and a store too full for a new one.
#include <vector>

#include "selector_fixture.h"
#include "selectors/font_block.h"

namespace {

using namespace selectors;

struct Blocks : SelectorFixture {
    static std::vector<uint8_t> made(uint8_t seed, int code, int height, int rows, int of_height = -1) {
        // `rows` rows of glyph `code` of a font of height `height`, then zero rows up to
        // `of_height` (the target's height).
        std::vector<uint8_t> g;
        for (int r = 0; r < rows; ++r) g.push_back(glyph_row(seed, code, r));
        (void)height;
        while (of_height > 0 && int(g.size()) < of_height) g.push_back(0);
        return g;
    }
    FarPtr font(int i) const { return of_kind(0x02)[i].data; }
    void mark(std::initializer_list<int> codes) {
        for (int c : codes) toggle_char_mark(uint8_t(c));
    }
    bool no_marks() const {
        for (uint8_t b : data::settings_block.char_marks)
            if (b) return false;
        return true;
    }
};

TEST_F(Blocks, CopyThenPstOvrIntoALowerFontKeepsTheTopRows) {
    lay({{0x82, "Tall", 16, 1}, {0x02, "Low", 8, 2}});
    mark({0x43, 0x41});
    ASSERT_TRUE(block_take(0, false));
    EXPECT_TRUE(no_marks());
    auto clip = of_kind(0x08);
    ASSERT_EQ(clip.size(), 1u);
    EXPECT_EQ(clip[0].kind, 0x08);
    EXPECT_EQ(lib::record_of(clip[0].data).read16(), 0x14 + 2 * 16);
    EXPECT_EQ(clip[0].data.read16(), 16);         // height of the font taken from
    EXPECT_EQ((clip[0].data + 2).read16(), 2);    // count
    for (int r = 0; r < 16; ++r) {
        EXPECT_EQ((clip[0].data + 4 + r).read8(), glyph_row(1, 0x41, r));  // ascending codes
        EXPECT_EQ((clip[0].data + 4 + 16 + r).read8(), glyph_row(1, 0x43, r));
    }
    EXPECT_EQ((clip[0].data + 4 + 32).read16(), 0) << "terminator behind the clipboard";
    EXPECT_EQ(glyph(font(0), 0x41), made(1, 0x41, 16, 16)) << "Copy leaves the font";

    block_put(1, 0x30, false);
    EXPECT_EQ(glyph(font(1), 0x30), made(1, 0x41, 16, 8));
    EXPECT_EQ(glyph(font(1), 0x31), made(1, 0x43, 16, 8));
    EXPECT_EQ(glyph(font(1), 0x2F), made(2, 0x2F, 8, 8));
    EXPECT_EQ(glyph(font(1), 0x32), made(2, 0x32, 8, 8));
}

TEST_F(Blocks, CutThenPasteIntoATallerFontInsertsAndPadsAtTheBottom) {
    lay({{0x02, "Low", 8, 1}, {0x02, "Mid", 14, 2}});
    mark({1, 3});
    ASSERT_TRUE(block_take(0, true));
    // Cut: the kept glyphs close up in order, the two freed at the top are empty.
    EXPECT_EQ(glyph(font(0), 0), made(1, 0, 8, 8));
    EXPECT_EQ(glyph(font(0), 1), made(1, 2, 8, 8));
    EXPECT_EQ(glyph(font(0), 2), made(1, 4, 8, 8));
    EXPECT_EQ(glyph(font(0), 253), made(1, 255, 8, 8));
    EXPECT_EQ(glyph(font(0), 254), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(glyph(font(0), 255), std::vector<uint8_t>(8, 0));

    block_put(1, 0x30, true);
    EXPECT_EQ(glyph(font(1), 0x2F), made(2, 0x2F, 14, 14));
    EXPECT_EQ(glyph(font(1), 0x30), made(1, 1, 8, 8, 14)) << "8 rows, 6 empty rows below";
    EXPECT_EQ(glyph(font(1), 0x31), made(1, 3, 8, 8, 14));
    EXPECT_EQ(glyph(font(1), 0x32), made(2, 0x30, 14, 14)) << "pushed up by two";
    EXPECT_EQ(glyph(font(1), 0xFF), made(2, 0xFD, 14, 14)) << "the last two were lost";
}

TEST_F(Blocks, CutOfEveryGlyphAndPasteNearTheEnd) {
    lay({{0x02, "All", 8, 1}, {0x02, "A", 8, 2}, {0x02, "B", 8, 2}});
    for (int c = 0; c < 256; ++c) toggle_char_mark(uint8_t(c));
    ASSERT_TRUE(block_take(0, true));
    for (int c : {0, 128, 255}) EXPECT_EQ(glyph(font(0), c), std::vector<uint8_t>(8, 0)) << c;
    EXPECT_EQ((of_kind(0x08)[0].data + 2).read16(), 256);
    // k + n > 256: only 256 - k glyphs are written and Paste equals PstOvr.
    block_put(1, 0xFE, true);
    block_put(2, 0xFE, false);
    for (int c = 0; c < 256; ++c) ASSERT_EQ(glyph(font(1), c), glyph(font(2), c)) << c;
    EXPECT_EQ(glyph(font(1), 0xFE), made(1, 0, 8, 8));
    EXPECT_EQ(glyph(font(1), 0xFF), made(1, 1, 8, 8));
    EXPECT_EQ(glyph(font(1), 0xFD), made(2, 0xFD, 8, 8));
}

TEST_F(Blocks, NoClipboardWritesNothingButClearsTheMarks) {
    lay({{0x02, "A", 8, 1}});
    mark({5});
    block_put(0, 0, true);
    for (int c : {0, 5, 255}) EXPECT_EQ(glyph(font(0), c), made(1, c, 8, 8));
    EXPECT_TRUE(no_marks());
}

TEST_F(Blocks, ANewClipboardReplacesTheOldOneAndFindsItsFontBehindIt) {
    lay({{0x02, "A", 8, 1}});
    mark({7});
    ASSERT_TRUE(block_take(0, false));
    // A font added after the clipboard lies behind it; the old clipboard goes first.
    FarPtr p = lib::library_end();
    p.write16(lib::font_payload(8));
    (p + 2).write8(0x02);
    (p + 19).write16(8);
    for (int i = 0; i < 256 * 8; ++i) (p + 21 + i).write8(uint8_t(i * 7));
    lib::write_terminator(p + 3 + lib::font_payload(8));
    mark({0x20});
    ASSERT_TRUE(block_take(1, false));
    auto clip = of_kind(0x08);
    ASSERT_EQ(clip.size(), 1u);
    EXPECT_EQ(records().back().kind, 0x08) << "the new clipboard is the last record";
    for (int r = 0; r < 8; ++r) EXPECT_EQ((clip[0].data + 4 + r).read8(), uint8_t((0x20 * 8 + r) * 7));
}

TEST_F(Blocks, NewEntryActsOnTheDefaultFont) {
    lay({{0x02, "A", 8, 1}});
    mark({0x41});
    ASSERT_TRUE(block_take(0, false));
    block_put(1, 0x41, false);  // index 1 = the New entry
    FarPtr def = FarPtr::at(memory_map::work_region()) + 19;
    EXPECT_EQ(glyph(def, 0x41), made(1, 0x41, 8, 8, 16));
    EXPECT_EQ(glyph(font(0), 0x41), made(1, 0x41, 8, 8)) << "the library font unchanged";
}

TEST_F(Blocks, StoreWithoutRoomForTheClipboardChangesNothing) {
    std::vector<Obj> objs = {{0x02, "A", 16, 1}};
    // One byte short of a clipboard of three glyphs of 16 lines.
    fill_up_to(objs, 3 + lib::font_payload(16) + 2, 3 + 0x14 + 3 * 16 - 1);
    lay(objs);
    mark({1, 2, 3});
    auto before = records();
    EXPECT_FALSE(block_take(0, true));
    EXPECT_EQ(records().size(), before.size());
    EXPECT_EQ(glyph(font(0), 1), made(1, 1, 16, 16)) << "nothing cut";
    EXPECT_FALSE(no_marks());
    // One glyph fewer fits.
    toggle_char_mark(3);
    EXPECT_TRUE(block_take(0, true));
}

}  // namespace
