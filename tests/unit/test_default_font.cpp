// Default Font record, the scratch glyph set with the drawing glyphs, and block 0.
#include <gtest/gtest.h>

#include "library/default_font.h"
#include "library/format.h"
#include "library/store.h"
#include "platform/host/fake_bios.h"
#include "platform/memory_map.h"

namespace {

constexpr uint16_t ROM_SEG = 0xC000;

struct DefaultFont : ::testing::Test {
    sim::FakeBios bios;
    uint8_t rom_which = 0;
    void SetUp() override {
        bios.install();
        // ROM glyph sets: glyph c of height h has every row = c (row 0: h for checking the stride).
        sim::Handler video = sim::pc().code[(uint32_t(far_seg(sim::pc().vector(0x10))) << 4) + far_off(sim::pc().vector(0x10))];
        sim::pc().hook(0x10, [this, video](Regs& r) {
            if (r.ax == 0x1130) {
                rom_which = r.bh;
                uint8_t h = r.bh == 3 ? 8 : r.bh == 2 ? 14 : 16;
                for (int c = 0; c < 256; ++c)
                    for (int row = 0; row < h; ++row)
                        sim::pc().at(ROM_SEG, uint16_t(c * h + row)) = uint8_t(row == 0 ? h : c);
                r.es = ROM_SEG;
                r.bp = 0;
                r.cx = h;
                return;
            }
            video(r);
        });
        // A library holding only a help font whose glyph rows are 0xA5.
        lib::set_store(FarPtr::at(memory_map::library_store()));
        FarPtr rec = lib::store_start();
        lib::write_terminator(rec);
        FarPtr data = lib::library_append(lib::KIND_HELP_FONT, lib::font_payload(8)) + lib::DATA_OFFSET;
        data.write16(8);
        for (int i = 0; i < 256 * 8; ++i) (data + 2 + i).write8(0xA5);
        lib::write_terminator(data + 2 + 256 * 8);
    }
    void set_height(uint8_t h) { sim::pc().at(0x40, 0x85) = h; }
    uint8_t work(uint16_t off) { return sim::pc().at(memory_map::work_region(), off); }
    uint8_t scratch_glyph(uint8_t code, uint8_t row, uint8_t h) {
        return work(uint16_t(lib::SCRATCH_GLYPHS_OFFSET + 2 + code * h + row));
    }
    uint8_t plane2(uint8_t code, uint8_t row) { return sim::pc().at(0xA000, uint16_t(code * 32 + row)); }
};

TEST_F(DefaultFont, RecordFromTheRomSetOfTheCurrentHeight) {
    struct Case {
        uint8_t height, rom;
    };
    for (Case c : {Case{14, 2}, Case{16, 6}}) {
        SCOPED_TRACE(c.height);
        set_height(c.height);
        lib::build_default_font();
        EXPECT_EQ(rom_which, c.rom);
        EXPECT_EQ(work(0) | work(1) << 8, 0x12 + 256 * c.height);
        EXPECT_EQ(work(2), lib::KIND_FONT);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sim::pc().at(memory_map::work_region(), 3)), 16),
                  "Default Font    ");
        EXPECT_EQ(work(19), c.height);
        EXPECT_EQ(work(uint16_t(21 + 0x41 * c.height + 3)), 0x41);
        EXPECT_EQ(work(uint16_t(21 + 0x41 * c.height)), c.height);  // row 0 of the ROM glyph
    }
}

TEST_F(DefaultFont, EightLineCellsTakeTheHelpFont) {
    set_height(8);
    lib::build_default_font();
    EXPECT_EQ(work(21 + 0x41 * 8 + 3), 0xA5);
    EXPECT_EQ(work(21 + 0xC0 * 8 + 3), 0xA5);  // all 256 codes, not only the ROM's 0x00..0x7F
}

TEST_F(DefaultFont, ScratchSetHasTheDrawingGlyphsAndGoesToBlockZero) {
    const uint8_t h = 16;
    set_height(h);
    lib::build_default_font();
    for (uint8_t r = 0; r < h; ++r) {
        bool edge = r == 0 || r == h - 1;
        SCOPED_TRACE(r);
        EXPECT_EQ(scratch_glyph(0x09, r, h), edge ? 0xFF : 0x80);
        EXPECT_EQ(scratch_glyph(0x0A, r, h), edge ? 0xFF : 0x00);
        EXPECT_EQ(scratch_glyph(0x0B, r, h), edge ? 0xFF : 0x01);
        EXPECT_EQ(scratch_glyph(0x0C, r, h), 0xE7);
        EXPECT_EQ(scratch_glyph(0xFF, r, h), (edge || (r >= 6 && r <= 9)) ? 0xFF : 0x00);
        EXPECT_EQ(plane2(0x0C, r), 0xE7);
    }
    EXPECT_EQ(plane2(0x41, 5), 0x41);
    EXPECT_EQ(plane2(0x41, 16), 0);  // rows past the height are cleared
    EXPECT_EQ(plane2(0x41, 31), 0);
    // The Default Font itself keeps the ROM's glyphs where the scratch set draws.
    EXPECT_EQ(work(21 + 0x0C * h + 3), 0x0C);
    // Plane 2 opened and closed again with the standard sequences.
    auto& out = sim::pc().port_out;
    ASSERT_GE(out.size(), 20u);
    EXPECT_EQ(out[0], (std::pair<uint16_t, uint8_t>{0x3C4, 0x02}));
    EXPECT_EQ(out[1], (std::pair<uint16_t, uint8_t>{0x3C5, 0x04}));
    EXPECT_EQ(out.back(), (std::pair<uint16_t, uint8_t>{0x3CF, 0x0E}));
}

}  // namespace
