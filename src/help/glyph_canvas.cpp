// Glyph canvas: pixels drawn into cells by giving each changed cell a glyph of its own.
#include "help/glyph_canvas.h"

#include "help/info_screen.h"
#include "platform/platform.h"

namespace help {

void GlyphCanvas::clear(uint16_t top_left) {
    cells = top_left;
    for (uint16_t& u : uses) u = 0;
    uses[0] = PICTURE_CELLS;
    first_free = 1;
    uint16_t row[PICTURE_COLS];
    for (uint16_t& cell : row) cell = uint16_t(CANVAS_ATTR << 8);
    for (uint8_t r = 0; r < PICTURE_ROWS; ++r)
        platform::copy_to_far(video_seg, uint16_t(cells + r * sizeof row), row, sizeof row);
}

void GlyphCanvas::set_pixel(uint16_t x, uint16_t y) {
    uint16_t cell = uint16_t(cells + (y / height) * (2 * PICTURE_COLS) + (x / 8) * 2);
    uint8_t old = platform::peek8(video_seg, cell);
    uint8_t glyph[GLYPH_SLOT];
    platform::copy_from_far(glyph, pool_seg, uint16_t(pool_off + old * GLYPH_SLOT), height);
    uint8_t& row = glyph[y % height];
    uint8_t bit = uint8_t(0x80 >> (x & 7));
    if (row & bit) return;  // drawn already: the same glyph again
    row |= bit;
    if (--uses[old] == 0 && old < first_free) first_free = old;
    uint16_t slot = first_free;
    while (slot < 256 && uses[slot]) ++slot;
    if (slot == 256) {
        ++uses[old];
        first_free = 256;
        return;
    }
    platform::copy_to_far(pool_seg, uint16_t(pool_off + slot * GLYPH_SLOT), glyph, height);
    uses[slot] = 1;
    first_free = uint16_t(slot + 1);
    platform::poke8(video_seg, cell, uint8_t(slot));
}

}  // namespace help
