// Font scaling: the step and threshold arithmetic, whole fonts against glyphs computed here
// from the documented rule (a pixel-by-pixel walk of A, E and the coverage W), the named
// cases in their closed forms, skipped and inserted rows, marked glyphs, the clamped
// counts and the parameter ranges of the dialog.
#include <gtest/gtest.h>

#include <vector>

#include "fonttools/scaler.h"
#include "platform/host/sim_pc.h"
#include "platform/memory_map.h"

namespace {

using namespace fonttools;

// The documented algorithm, step by step, for one glyph (unmarked or marked).
std::vector<uint8_t> by_the_rule(const std::vector<uint8_t>& src, const ScaleParams& p, bool marked) {
    int h1 = int(src.size()), h2 = p.height;
    int n = h1, first = 0, m = h2, dfirst = 0;
    if (!marked) {
        n = h1 - p.skip_start - p.skip_end;
        first = p.skip_start;
        m = h2 - p.insert_start - p.insert_end;
        dfirst = p.insert_start;
        if (n < 1) n = 1;
        if (m < 1) m = 1;
        // Counts that would start outside the glyph are clamped.
        if (first + n > h1) first = h1 - n;
        if (dfirst + m > h2) dfirst = h2 - m;
    }
    unsigned s = 256 * (n / m) + (256 * (n % m)) / m;
    unsigned t = s >= 0x111 ? 1 : s >= 0x100 ? (s * 0x5655) >> 16 : (s * 0x80FF) >> 16;
    auto bit = [&](int row, int b) { return row < n && first + row < h1 && (src[first + row] & b); };
    std::vector<uint8_t> out(h2, 0);
    unsigned a = 0;
    for (int j = 0; j < m; ++j) {
        uint8_t v = 0;
        for (int b = 0x80; b; b >>= 1) {
            unsigned e = (a + s) & 0xFFFF;
            unsigned ai = a >> 8, af = a & 0xFF, ei = e >> 8, ef = e & 0xFF;
            unsigned w = bit(int(ai), b) ? 0x100 - af : 0;
            if (ei == ai) {
                w = (w * ef) / 256;
            } else {
                for (unsigned k = ai + 1; k < ei; ++k)
                    if (bit(int(k), b)) w += 0x100;
                if (bit(int(ei), b)) w += ef;
            }
            if (w >= t) v |= uint8_t(b);
        }
        out[dfirst + j] = v;
        a = (a + s) & 0xFFFF;
    }
    return out;
}

// A font of 256 different glyphs: each row a mix of the code and the row number.
std::vector<uint8_t> pattern_glyph(int code, int h) {
    std::vector<uint8_t> g(h);
    for (int r = 0; r < h; ++r) g[r] = uint8_t((code * 37 + r * 101 + (code ^ r) * 13) ^ (r & 1 ? 0x5A : 0xC3));
    return g;
}

struct ScaledFont : ::testing::Test {
    FarPtr src = FarPtr::at(memory_map::library_store());
    FarPtr dst = src + 0x3000;
    uint8_t marks[32] = {};

    void SetUp() override { sim::pc().reset(); }
    void lay(int h) {
        src.write16(uint16_t(h));
        for (int k = 0; k < 256; ++k) {
            auto g = pattern_glyph(k, h);
            for (int r = 0; r < h; ++r) (src + 2 + uint32_t(k * h + r)).write8(g[r]);
        }
    }
    std::vector<uint8_t> out_glyph(int k, int h) {
        std::vector<uint8_t> g(h);
        for (int r = 0; r < h; ++r) g[r] = (dst + 2 + uint32_t(k * h + r)).read8();
        return g;
    }
    void mark(int k) { marks[k / 8] |= uint8_t(0x80 >> (k % 8)); }
};

TEST(Scaler, StepAndThreshold) {
    struct Case {
        uint8_t n, m;
        uint16_t step, threshold;
    };
    const Case cases[] = {
        {16, 8, 0x0200, 1},
        {8, 16, 0x0080, 64},
        {16, 14, 0x0124, 1},
        {16, 15, 0x0111, 1},  // exactly on the boundary: any coverage at all
        {14, 14, 0x0100, 86},
        {17, 16, 0x0110, (0x0110 * 0x5655) >> 16},  // just below 0x0111: about S/3
        {15, 16, 0x00F0, (0x00F0 * 0x80FF) >> 16},  // enlarging: about S/2
        {32, 3, 0x0AAA, 1},
        {1, 32, 0x0008, (0x0008 * 0x80FF) >> 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.n) << " to " << int(c.m));
        ScaleStep s = scale_step(c.n, c.m);
        EXPECT_EQ(s.step, c.step);
        EXPECT_EQ(s.threshold, c.threshold);
    }
}

TEST_F(ScaledFont, SixteenToEightOrsTwoSourceRows) {
    lay(16);
    ScaleParams p{0, 0, 0, 0, 8};
    scale_font(src, dst, p, marks);
    EXPECT_EQ(dst.read16(), 8);
    for (int k = 0; k < 256; ++k) {
        auto g = pattern_glyph(k, 16);
        std::vector<uint8_t> expected(8);
        for (int j = 0; j < 8; ++j) expected[j] = uint8_t(g[2 * j] | g[2 * j + 1]);
        ASSERT_EQ(out_glyph(k, 8), expected) << "code " << k;
    }
}

TEST_F(ScaledFont, EightToSixteenDoublesRows) {
    lay(8);
    ScaleParams p{0, 0, 0, 0, 16};
    scale_font(src, dst, p, marks);
    EXPECT_EQ(dst.read16(), 16);
    for (int k = 0; k < 256; ++k) {
        auto g = pattern_glyph(k, 8);
        std::vector<uint8_t> expected(16);
        for (int j = 0; j < 16; ++j) expected[j] = g[j / 2];
        ASSERT_EQ(out_glyph(k, 16), expected) << "code " << k;
    }
}

TEST_F(ScaledFont, SameHeightCopies) {
    lay(14);
    ScaleParams p{0, 0, 0, 0, 14};
    scale_font(src, dst, p, marks);
    for (int k = 0; k < 256; ++k) ASSERT_EQ(out_glyph(k, 14), pattern_glyph(k, 14)) << "code " << k;
}

TEST_F(ScaledFont, InsertedRowsAndMarkedGlyphs) {
    // Insert@Start 2 and Insert@End 2 at 14: unmarked glyphs in rows 2 to 11, marked ones
    // copied whole.
    lay(14);
    for (int k : {0x41, 0x80, 0xFF}) mark(k);
    ScaleParams p{0, 2, 0, 2, 14};
    scale_font(src, dst, p, marks);
    int used = 0;
    for (int k = 0; k < 256; ++k) {
        auto g = out_glyph(k, 14);
        bool marked = k == 0x41 || k == 0x80 || k == 0xFF;
        if (marked) {
            ASSERT_EQ(g, pattern_glyph(k, 14)) << "code " << k;
            continue;
        }
        for (int r : {0, 1, 12, 13}) ASSERT_EQ(g[r], 0) << "code " << k << " row " << r;
        ASSERT_EQ(g, by_the_rule(pattern_glyph(k, 14), p, false)) << "code " << k;
        for (int r = 2; r < 12; ++r) used |= g[r];
    }
    EXPECT_NE(used, 0);
}

TEST_F(ScaledFont, EveryCaseMatchesTheRule) {
    struct Case {
        const char* name;
        uint8_t h1;
        ScaleParams p;
    };
    const Case cases[] = {
        {"16 to 14", 16, {0, 0, 0, 0, 14}},
        {"16 to 15, the step on the threshold's boundary", 16, {0, 0, 0, 0, 15}},
        {"16 to 3, the lowest target", 16, {0, 0, 0, 0, 3}},
        {"8 to 32, the highest target", 8, {0, 0, 0, 0, 32}},
        {"32 to 3", 32, {0, 0, 0, 0, 3}},
        {"17 to 16, threshold above 1 over three rows", 17, {0, 0, 0, 0, 16}},
        {"15 to 16", 15, {0, 0, 0, 0, 16}},
        {"14 to 16 with skips and inserts", 14, {1, 1, 2, 2, 16}},
        {"16 to 8 skipping the first and last rows", 16, {1, 0, 1, 0, 8}},
        {"skip counts beyond the glyph: one row from the bottom", 16, {20, 0, 0, 0, 8}},
        {"skip at end beyond the glyph: row 0 alone", 16, {0, 0, 40, 0, 8}},
        {"insert counts left above a lowered target height", 16, {0, 13, 0, 5, 8}},
        {"1 line source", 1, {0, 0, 0, 0, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lay(c.h1);
        mark(7);
        scale_font(src, dst, c.p, marks);
        EXPECT_EQ(dst.read16(), c.p.height);
        for (int k = 0; k < 256; ++k)
            ASSERT_EQ(out_glyph(k, c.p.height), by_the_rule(pattern_glyph(k, c.h1), c.p, k == 7)) << "code " << k;
    }
}

TEST(Scaler, ClampedCountsStillScaleOneRow) {
    // Skip at start 20 on a 16-line glyph: only the last row is used, stretched over all 8.
    std::vector<uint8_t> src(16, 0);
    src[15] = 0x3C;
    src[0] = 0xC3;
    uint8_t dst[8];
    scale_glyph(src.data(), 16, dst, {20, 0, 0, 0, 8}, false);
    for (uint8_t v : dst) EXPECT_EQ(v, 0x3C);
    // Insert counts of 13 and 5 with a target of 8: one destination row, the last.
    scale_glyph(src.data(), 16, dst, {0, 13, 0, 5, 8}, false);
    for (int r = 0; r < 7; ++r) EXPECT_EQ(dst[r], 0);
    EXPECT_EQ(dst[7], 0xFF);  // all 16 rows or'ed (T = 1)
}

TEST(Scaler, ParameterRanges) {
    ScaleParams p{0, 0, 0, 0, 4};
    // Row counts rise only while they stay below the target height.
    EXPECT_TRUE(adjust_param(p, ScaleParam::skip_start, true));
    EXPECT_TRUE(adjust_param(p, ScaleParam::skip_start, true));
    EXPECT_TRUE(adjust_param(p, ScaleParam::skip_start, true));
    EXPECT_FALSE(adjust_param(p, ScaleParam::skip_start, true));
    EXPECT_EQ(p.skip_start, 3);
    EXPECT_FALSE(adjust_param(p, ScaleParam::insert_end, false));
    EXPECT_EQ(p.insert_end, 0);
    // The target height stops at 3 and 32; lowering it leaves the counts alone.
    EXPECT_TRUE(adjust_param(p, ScaleParam::height, false));
    EXPECT_FALSE(adjust_param(p, ScaleParam::height, false));
    EXPECT_EQ(p.height, 3);
    EXPECT_EQ(p.skip_start, 3);
    EXPECT_FALSE(adjust_param(p, ScaleParam::skip_start, true));
    EXPECT_TRUE(adjust_param(p, ScaleParam::skip_start, false));
    for (int i = 0; i < 40; ++i) adjust_param(p, ScaleParam::height, true);
    EXPECT_EQ(p.height, 32);
    for (int i = 0; i < 40; ++i) adjust_param(p, ScaleParam::insert_start, true);
    EXPECT_EQ(p.insert_start, 31);
    EXPECT_EQ(p.skip_start, 2);
    EXPECT_EQ(p.skip_end, 0);
}

}  // namespace
