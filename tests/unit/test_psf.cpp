// PSF1 and PSF2 parsing on fonts built in the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "psf/psf.h"

namespace {

// A recognisable byte for every glyph row, different across glyphs and rows.
uint8_t pattern(uint32_t glyph, uint32_t byte) { return uint8_t(glyph * 7 + byte * 29 + 1); }

void put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

std::vector<uint8_t> psf1(uint8_t mode, uint8_t height, size_t extra_tail = 0) {
    std::vector<uint8_t> f = {0x36, 0x04, mode, height};
    uint32_t count = (mode & 1) ? 512 : 256;
    for (uint32_t g = 0; g < count; ++g)
        for (uint32_t r = 0; r < height; ++r) f.push_back(pattern(g, r));
    f.insert(f.end(), extra_tail, 0xFF);
    return f;
}

struct Psf2Header {
    uint32_t header_size = 32;
    uint32_t flags = 0;
    uint32_t count = 256;
    uint32_t height = 16;
    uint32_t width = 8;
    uint32_t charsize = 0;  // 0: the consistent value
    uint32_t version = 0;
};

std::vector<uint8_t> psf2(const Psf2Header& h) {
    uint32_t charsize = h.charsize ? h.charsize : h.height * ((h.width + 7) / 8);
    std::vector<uint8_t> f = {0x72, 0xb5, 0x4a, 0x86};
    put32(f, h.version);
    put32(f, h.header_size);
    put32(f, h.flags);
    put32(f, h.count);
    put32(f, charsize);
    put32(f, h.height);
    put32(f, h.width);
    f.resize(h.header_size, 0xEE);  // padding of a longer header must be skipped
    for (uint32_t g = 0; g < h.count; ++g)
        for (uint32_t b = 0; b < charsize; ++b) f.push_back(pattern(g, b));
    return f;
}

void expect_glyphs(const psf::Font& font) {
    ASSERT_EQ(font.glyphs.size(), size_t(font.glyph_count) * font.bytes_per_glyph);
    for (uint32_t g = 0; g < font.glyph_count; ++g)
        for (uint32_t b = 0; b < font.bytes_per_glyph; ++b)
            ASSERT_EQ(font.glyph(g)[b], pattern(g, b)) << "glyph " << g << " byte " << b;
}

TEST(Psf1, ReadsHeightAndGlyphsForSeveralHeights) {
    for (uint8_t height : {1, 8, 14, 16, 32}) {
        SCOPED_TRACE(int(height));
        psf::ParseResult r = psf::parse(psf1(0x00, height));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.font.version, 1);
        EXPECT_EQ(r.font.width, 8u);
        EXPECT_EQ(r.font.height, height);
        EXPECT_EQ(r.font.glyph_count, 256u);
        EXPECT_EQ(r.font.bytes_per_glyph, height);
        EXPECT_FALSE(r.font.has_unicode_table);
        expect_glyphs(r.font);
    }
}

TEST(Psf1, ModeBitZeroGivesFiveHundredTwelveGlyphsOfWhichFontObjectsTakeTheFirst256) {
    psf::ParseResult r = psf::parse(psf1(0x01, 14));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.font.glyph_count, 512u);
    expect_glyphs(r.font);

    psf::GlyphSet set = psf::to_glyph_set(r.font);
    ASSERT_TRUE(set.ok) << set.error;
    EXPECT_EQ(set.height, 14);
    ASSERT_EQ(set.glyphs.size(), 256u * 14);
    EXPECT_EQ(set.glyphs[255 * 14 + 13], pattern(255, 13));
}

TEST(Psf1, UnicodeTableBehindTheGlyphsIsNotedAndIgnored) {
    // Like the console-cyrillic fonts: mode 0x02, a table after the glyphs.
    psf::ParseResult r = psf::parse(psf1(0x02, 8, 600));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.font.has_unicode_table);
    EXPECT_EQ(r.font.glyph_count, 256u);
    expect_glyphs(r.font);
}

TEST(Psf2, ReadsHeaderFieldsAndStartsGlyphsAtTheHeaderSize) {
    struct Case {
        uint32_t header_size, height, count, flags;
    } cases[] = {{32, 16, 256, 0}, {40, 8, 256, 1}, {32, 14, 512, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "header " << c.header_size << " height " << c.height);
        Psf2Header h;
        h.header_size = c.header_size;
        h.height = c.height;
        h.count = c.count;
        h.flags = c.flags;
        psf::ParseResult r = psf::parse(psf2(h));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.font.version, 2);
        EXPECT_EQ(r.font.width, 8u);
        EXPECT_EQ(r.font.height, c.height);
        EXPECT_EQ(r.font.glyph_count, c.count);
        EXPECT_EQ(r.font.has_unicode_table, c.flags == 1);
        expect_glyphs(r.font);
    }
}

TEST(Psf2, WideFontIsReportedAndRefusedAsAFontObject) {
    Psf2Header h;
    h.width = 9;
    h.height = 16;
    psf::ParseResult r = psf::parse(psf2(h));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.font.width, 9u);
    EXPECT_EQ(r.font.bytes_per_row, 2u);
    EXPECT_EQ(r.font.bytes_per_glyph, 32u);
    expect_glyphs(r.font);

    psf::GlyphSet set = psf::to_glyph_set(r.font);
    EXPECT_FALSE(set.ok);
    EXPECT_NE(set.error.find("9"), std::string::npos) << set.error;
}

TEST(Psf2, FontObjectsNeedHeightUpTo32AndAtLeast256Glyphs) {
    Psf2Header tall;
    tall.height = 33;
    Psf2Header few;
    few.count = 128;
    for (const Psf2Header& h : {tall, few}) {
        psf::ParseResult r = psf::parse(psf2(h));
        ASSERT_TRUE(r.ok) << r.error;
        psf::GlyphSet set = psf::to_glyph_set(r.font);
        EXPECT_FALSE(set.ok);
        EXPECT_FALSE(set.error.empty());
    }
}

TEST(Psf, RefusesTruncatedAndMalformedData) {
    auto cut = [](std::vector<uint8_t> v, size_t n) {
        v.resize(v.size() - n);
        return v;
    };
    Psf2Header inconsistent;
    inconsistent.charsize = 15;  // 8x16 needs 16
    Psf2Header short_header;
    short_header.header_size = 28;
    Psf2Header version1;
    version1.version = 1;
    Psf2Header no_glyphs;
    no_glyphs.count = 0;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"PSF1 magic only", {0x36, 0x04}},
        {"PSF1 last glyph byte missing", cut(psf1(0x00, 16), 1)},
        {"PSF1 512 glyphs, only 256 present", cut(psf1(0x01, 8), 256 * 8)},
        {"PSF1 height 0", {0x36, 0x04, 0x00, 0x00}},
        {"PSF2 header cut", cut(psf2(Psf2Header{}), 256 * 16 + 1)},
        {"PSF2 last glyph byte missing", cut(psf2(Psf2Header{}), 1)},
        {"PSF2 glyph size does not match", psf2(inconsistent)},
        {"PSF2 header size below 32", psf2(short_header)},
        {"PSF2 unknown version", psf2(version1)},
        {"PSF2 no glyphs", psf2(no_glyphs)},
        {"no magic", {0x00, 0x01, 0x02, 0x03, 0x04, 0x05}},
    };
    for (const Case& c : cases) {
        psf::ParseResult r = psf::parse(c.bytes);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
    }
}

TEST(Psf2, NarrowGlyphsArePlacedLeftAlignedWithTheirPaddingBitsClear) {
    for (uint32_t width : {1u, 6u, 7u}) {
        SCOPED_TRACE(width);
        Psf2Header h;
        h.width = width;
        h.height = 12;
        psf::ParseResult r = psf::parse(psf2(h));
        ASSERT_TRUE(r.ok) << r.error;
        psf::GlyphSet set = psf::to_glyph_set(r.font);
        ASSERT_TRUE(set.ok) << set.error;
        uint8_t keep = uint8_t(0xFF << (8 - width));  // the leftmost `width` pixels
        for (uint32_t g = 0; g < 256; ++g)
            for (uint32_t row = 0; row < 12; ++row)
                ASSERT_EQ(set.glyphs[g * 12 + row], pattern(g, row) & keep) << g << " " << row;
    }
}

// ---- Unicode tables

void put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}

using Lists = std::vector<std::vector<char32_t>>;

// The lists the fixtures below give the first five glyphs; every other glyph lists nothing.
// Glyph 1 has a sequence (Е with a diaeresis) behind its single character, glyph 3 only one.
const Lists FIRST_FIVE = {{0x41, 0x410}, {0x401}, {}, {}, {0x1F600, 0x263A}};

std::vector<uint8_t> psf1_with_table(uint32_t entries) {
    std::vector<uint8_t> f = psf1(0x02, 8);
    const std::vector<std::vector<uint16_t>> first = {
        {0x41, 0x410}, {0x401, 0xFFFE, 0x415, 0x308}, {}, {0xFFFE, 0x415, 0x308, 0xFFFE, 0x418, 0x306}, {0x263A}};
    for (uint32_t g = 0; g < entries; ++g) {
        if (g < first.size())
            for (uint16_t v : first[g]) put16(f, v);
        put16(f, 0xFFFF);
    }
    return f;
}

std::vector<uint8_t> psf2_with_table(uint32_t entries, std::vector<uint8_t> glyph2 = {}) {
    Psf2Header h;
    h.flags = 1;
    std::vector<uint8_t> f = psf2(h);
    const std::vector<std::vector<uint8_t>> first = {
        {0x41, 0xD0, 0x90}, {0xD0, 0x81, 0xFE, 0xD0, 0x95, 0xCC, 0x88}, glyph2,
        {0xFE, 0xD0, 0x95, 0xCC, 0x88}, {0xF0, 0x9F, 0x98, 0x80, 0xE2, 0x98, 0xBA}};
    for (uint32_t g = 0; g < entries; ++g) {
        if (g < first.size()) f.insert(f.end(), first[g].begin(), first[g].end());
        f.push_back(0xFF);
    }
    return f;
}

TEST(PsfUnicodeTable, ListsEachGlyphsSingleCharactersAndLeavesOutSequences) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t glyphs;
    } cases[] = {{"PSF1", psf1_with_table(256), 256}, {"PSF2", psf2_with_table(256), 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        psf::ParseResult r = psf::parse(c.bytes);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_TRUE(r.font.has_unicode_table);
        psf::GlyphCharacters t = psf::read_unicode_table(r.font);
        ASSERT_TRUE(t.ok) << t.error;
        ASSERT_EQ(t.chars.size(), c.glyphs);
        Lists expected = FIRST_FIVE;
        if (std::string(c.what) == "PSF1") expected[4] = {0x263A};  // 16-bit values only
        for (size_t g = 0; g < c.glyphs; ++g)
            EXPECT_EQ(t.chars[g], g < expected.size() ? expected[g] : std::vector<char32_t>{}) << "glyph " << g;
    }
}

TEST(PsfUnicodeTable, ATableCutShortOrOfMalformedUtf8IsRefused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* phrase;
    } cases[] = {
        {"PSF1 entries of 255 glyphs", psf1_with_table(255), "ends at glyph 255 of 256"},
        {"PSF1 half a value", [] { auto f = psf1_with_table(3); f.push_back(0x41); return f; }(), "ends at glyph 3 of 256"},
        {"PSF2 entries of 10 glyphs", psf2_with_table(10), "ends at glyph 10 of 256"},
        {"PSF2 no table behind the flag", psf2(Psf2Header{0x20, 1}), "ends at glyph 0 of 256"},
        {"PSF2 bad continuation byte", psf2_with_table(256, {0xC3, 0x28}), "malformed UTF-8"},
        {"PSF2 overlong form", psf2_with_table(256, {0xC0, 0x80}), "malformed UTF-8"},
        {"PSF2 lone continuation byte", psf2_with_table(256, {0x80}), "malformed UTF-8"},
        {"PSF2 surrogate", psf2_with_table(256, {0xED, 0xA0, 0x80}), "malformed UTF-8"},
        {"PSF2 character cut by the end of its list", psf2_with_table(256, {0xE2, 0x98}), "malformed UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        psf::ParseResult r = psf::parse(c.bytes);
        ASSERT_TRUE(r.ok) << r.error;  // the glyphs themselves are fine
        psf::GlyphCharacters t = psf::read_unicode_table(r.font);
        EXPECT_FALSE(t.ok);
        EXPECT_NE(t.error.find(c.phrase), std::string::npos) << t.error;
    }
}

TEST(Psf, ReadFileNamesTheMissingFile) {
    psf::ParseResult r = psf::read_file("/nonexistent/dir/font.psf");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("/nonexistent/dir/font.psf"), std::string::npos);
}

}  // namespace
