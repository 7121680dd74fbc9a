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

// The four edge midpoints: their row and column (indices into the three rows and columns
// of a rectangle) and the two corners whose mean they take (top-left, top-right,
// bottom-left, bottom-right); top and bottom first.
constexpr uint8_t EDGES[4][4] = {{0, 1, 0, 1}, {2, 1, 2, 3}, {1, 0, 0, 2}, {1, 2, 1, 3}};

void divide(uint8_t r1, uint8_t c1, uint8_t r2, uint8_t c2) {
    if (r2 + c2 - r1 - c1 < 3) return;
    uint8_t rows[3] = {r1, uint8_t((r1 + r2) / 2), r2}, cols[3] = {c1, uint8_t((c1 + c2) / 2), c2};
    uint8_t corner[4] = {get(r1, c1), get(r1, c2), get(r2, c1), get(r2, c2)};
    put(rows[1], cols[1], int16_t((corner[0] + corner[1] + corner[2] + corner[3]) / 4));
    // Each edge midpoint: the mean of its corners displaced by (random(21844) - 10922) x 4L /
    // 65536, L the edge's length.
    for (uint8_t k = 0; k < 4; ++k) {
        const uint8_t* e = EDGES[k];
        int32_t d = int32_t(next_random(21844)) - 10922;
        uint8_t length = uint8_t(k < 2 ? c2 - c1 : r2 - r1);
        put(rows[e[0]], cols[e[1]], int16_t((corner[e[2]] + corner[e[3]]) / 2 + d * 4 * length / 65536));
    }
    for (uint8_t q = 0; q < 4; ++q) divide(rows[q >> 1], cols[q & 1], rows[(q >> 1) + 1], cols[(q & 1) + 1]);
}

}  // namespace

void build_plasma(uint8_t* grid) {
    cloud = grid;
    for (uint16_t i = 0; i < PICTURE_CELLS; ++i) grid[i] = 0;
    constexpr uint8_t LAST_ROW = PICTURE_ROWS - 1, LAST_COL = PICTURE_COLS - 1;
    for (uint8_t k = 0; k < 4; ++k)
        put(k & 2 ? LAST_ROW : 0, k & 1 ? LAST_COL : 0, int16_t(next_random(PLASMA_SHADES)));
    divide(0, 0, LAST_ROW, LAST_COL);
}

}  // namespace help
