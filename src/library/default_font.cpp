// Default Font from the ROM glyph sets, and the screen font loaded into block 0.
#include "library/default_font.h"

#include "library/format.h"
#include "library/store.h"
#include "platform/bios_data.h"
#include "platform/memory_map.h"
#include "platform/platform.h"
#include "platform/services.h"
#include "platform/vga.h"

namespace lib {

namespace {
constexpr char DEFAULT_FONT_NAME[] = "Default Font    ";
// The record must end before the scratch set at 0x2000: 21 + 256 x 31 bytes still does.
constexpr uint8_t MAX_DEFAULT_HEIGHT = 31;

void set_glyph(uint16_t seg, uint16_t glyphs, uint8_t code, uint8_t height, uint8_t (*row)(uint8_t r, uint8_t h)) {
    for (uint8_t r = 0; r < height; ++r) platform::poke8(seg, uint16_t(glyphs + code * height + r), row(r, height));
}

bool edge(uint8_t r, uint8_t h) { return r == 0 || r + 1 == h; }
}  // namespace

void load_glyph_block(uint16_t seg, uint16_t off, uint8_t height, uint8_t block) {
    vga::plane2_open();
    uint16_t base = uint16_t(block * 0x4000);
    for (uint16_t c = 0; c < 256; ++c)
        for (uint8_t r = 0; r < 32; ++r)
            platform::poke8(vga::PLANE2_SEGMENT, uint16_t(base + c * 32 + r),
                            r < height ? platform::peek8(seg, uint16_t(off + c * height + r)) : 0);
    vga::plane2_close();
}

void build_default_font() {
    uint8_t h = uint8_t(bda::read8(VESK_BDA_OFF(char_height)));
    if (h == 0) h = 16;
    if (h > MAX_DEFAULT_HEIGHT) h = MAX_DEFAULT_HEIGHT;
    uint16_t work = memory_map::work_region();

    // Source: the help font for 8-line cells (the ROM's 8x8 set covers only 0x00..0x7F),
    // else the ROM set of the nearest height.
    FarPtr src;
    uint8_t src_height;
    Found help = library_find(KIND_HELP_FONT, 0);
    if (h == 8 && help.found) {
        src = help.data + 2;
        src_height = uint8_t(help.data.read16());
    } else {
        uint8_t which = h == 8 ? 3 : h == 14 ? 2 : 6;
        FarAddr rom = svc::video_rom_font(which);
        src = FarPtr::at(far_seg(rom), far_off(rom));
        src_height = which == 3 ? 8 : which == 2 ? 14 : 16;
    }

    constexpr uint16_t GLYPHS = DATA_OFFSET + 2;  // behind header, name and height
    platform::poke16(work, 0, font_payload(h));
    platform::poke8(work, 2, KIND_FONT);
    platform::copy_to_far(work, RECORD_HEADER, DEFAULT_FONT_NAME, NAME_SIZE);
    platform::poke16(work, DATA_OFFSET, h);
    for (uint16_t c = 0; c < 256; ++c)
        for (uint8_t r = 0; r < h; ++r) {
            uint8_t v = r < src_height ? (src + uint32_t(c * src_height + r)).read8() : 0;
            platform::poke8(work, uint16_t(GLYPHS + c * h + r), v);
        }

    // Scratch glyph set: height word, then the same glyphs with the editors' drawing glyphs.
    uint16_t scratch = SCRATCH_GLYPHS_OFFSET + 2;
    platform::poke16(work, SCRATCH_GLYPHS_OFFSET, h);
    for (uint16_t i = 0; i < uint16_t(256 * h); ++i)
        platform::poke8(work, uint16_t(scratch + i), platform::peek8(work, uint16_t(GLYPHS + i)));
    set_glyph(work, scratch, 0x09, h, [](uint8_t r, uint8_t hh) -> uint8_t { return edge(r, hh) ? 0xFF : 0x80; });
    set_glyph(work, scratch, 0x0A, h, [](uint8_t r, uint8_t hh) -> uint8_t { return edge(r, hh) ? 0xFF : 0x00; });
    set_glyph(work, scratch, 0x0B, h, [](uint8_t r, uint8_t hh) -> uint8_t { return edge(r, hh) ? 0xFF : 0x01; });
    set_glyph(work, scratch, 0x0C, h, [](uint8_t, uint8_t) -> uint8_t { return 0xE7; });
    set_glyph(work, scratch, 0xFF, h, [](uint8_t r, uint8_t hh) -> uint8_t {
        if (edge(r, hh)) return 0xFF;
        return (r + 2 >= hh / 2 && r <= hh / 2 + 1) ? 0xFF : 0x00;
    });
    load_glyph_block(work, scratch, h, 0);
}

}  // namespace lib
