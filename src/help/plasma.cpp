// Plasma by midpoint displacement on the 80 x 23 picture grid.
#include "help/plasma.h"

#include "help/info_screen.h"
#include "help/random.h"

namespace help {

const uint16_t plasma_palette[PLASMA_SHADES + 1] = {
    0x00B0, 0x01B0, 0x01B1, 0x10B0, 0x11B0, 0x07B0, 0x17B0, 0x07B1, 0x17B1, 0x06B0,
    0x16B0, 0x70B0, 0x71B0, 0x77B0, 0x06B1, 0x16B1, 0x76B0, 0x76B1, 0x60B0, 0x61B0,
    0x67B0, 0x61B0, 0x60B0, 0x76B1, 0x76B0, 0x16B1, 0x06B1, 0x77B0, 0x71B0, 0x70B0,
    0x16B0, 0x06B0, 0x17B1, 0x07B1, 0x17B0, 0x07B0, 0x11B0, 0x10B0, 0x01B1, 0x01B0,
    0x0020,
};

namespace {

uint8_t* cloud;

uint8_t get(uint8_t r, uint8_t c) { return cloud[r * PICTURE_COLS + c]; }

// Values are kept in 0 .. 39 and written only where the cell is still unset (0).
void put(uint8_t r, uint8_t c, int16_t v) {
    uint8_t& cell = cloud[r * PICTURE_COLS + c];
    if (!cell) cell = uint8_t(v < 0 ? 0 : v >= PLASMA_SHADES ? PLASMA_SHADES - 1 : v);
}

// The mean of two corners displaced by (random(21844) - 10922) x 4L / 65536.
void put_edge(uint8_t r, uint8_t c, uint8_t a, uint8_t b, uint8_t length) {
    int32_t d = int32_t(next_random(21844)) - 10922;
    put(r, c, int16_t((a + b) / 2 + d * 4 * length / 65536));
}

void divide(uint8_t r1, uint8_t c1, uint8_t r2, uint8_t c2) {
    if (r2 + c2 - r1 - c1 < 3) return;
    uint8_t rm = uint8_t((r1 + r2) / 2), cm = uint8_t((c1 + c2) / 2);
    uint8_t tl = get(r1, c1), tr = get(r1, c2), bl = get(r2, c1), br = get(r2, c2);
    put(rm, cm, int16_t((tl + tr + bl + br) / 4));
    put_edge(r1, cm, tl, tr, uint8_t(c2 - c1));
    put_edge(r2, cm, bl, br, uint8_t(c2 - c1));
    put_edge(rm, c1, tl, bl, uint8_t(r2 - r1));
    put_edge(rm, c2, tr, br, uint8_t(r2 - r1));
    divide(r1, c1, rm, cm);
    divide(r1, cm, rm, c2);
    divide(rm, c1, r2, cm);
    divide(rm, cm, r2, c2);
}

}  // namespace

void build_plasma(uint8_t* grid) {
    cloud = grid;
    for (uint16_t i = 0; i < PICTURE_CELLS; ++i) grid[i] = 0;
    constexpr uint8_t LAST_ROW = PICTURE_ROWS - 1, LAST_COL = PICTURE_COLS - 1;
    put(0, 0, int16_t(next_random(PLASMA_SHADES)));
    put(0, LAST_COL, int16_t(next_random(PLASMA_SHADES)));
    put(LAST_ROW, 0, int16_t(next_random(PLASMA_SHADES)));
    put(LAST_ROW, LAST_COL, int16_t(next_random(PLASMA_SHADES)));
    divide(0, 0, LAST_ROW, LAST_COL);
}

}  // namespace help
