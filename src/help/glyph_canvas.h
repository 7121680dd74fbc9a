// A drawing surface of 80 x 23 character cells whose glyphs are allocated on demand from a
// pool of 256 glyph slots, which is uploaded into the character generator as one font block.
#pragma once
#include <stdint.h>

namespace help {

constexpr uint16_t GLYPH_SLOT = 32;
constexpr uint16_t GLYPH_POOL_BYTES = 256 * GLYPH_SLOT;
constexpr uint8_t CANVAS_ATTR = 0x0F;  // attribute bit 3: the pool's character set

struct GlyphCanvas {
    uint16_t pool_seg, pool_off;  // 256 slots of 32 bytes, glyph rows first
    uint16_t video_seg;
    uint16_t cells;               // video offset of the top-left cell; rows of 80 cells
    uint8_t height;               // character height: pixel rows per cell
    uint16_t first_free;          // every slot below it is in use; 256 = none free
    uint16_t uses[256];           // cells showing each slot

    // Every cell at `top_left` on shows slot 0 (blank) in CANVAS_ATTR; the other slots
    // are free.
    void clear(uint16_t top_left);
    // Sets one pixel (x < 640, y < 23 x height): the cell's glyph with the pixel goes into
    // the first free slot. When no slot is free the pixel is not drawn.
    void set_pixel(uint16_t x, uint16_t y);
};

}  // namespace help
