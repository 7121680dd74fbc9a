// The About screen: a cycling plasma with the product tag in large letters and the version
// box.
#include "help/info_screens.h"

#include "data/version.h"
#include "help/info_screen.h"
#include "help/plasma.h"
#include "platform/memory_map.h"
#include "platform/platform.h"
#include "ui/screen.h"

namespace help {

namespace {

struct AboutWork {
    uint8_t plasma[PICTURE_CELLS];
    uint8_t letters[PICTURE_CELLS];
};

constexpr char TAG[] = "Vesk";
constexpr uint8_t TAG_ROW = 1, TAG_COL = 12;

// The box, in picture rows (screen row - 1).
constexpr uint8_t BOX_TOP = 16, BOX_BOTTOM = 20, BOX_LEFT = 3, BOX_RIGHT = 76;
constexpr uint8_t TEXT_TOP = 17, TEXT_COL = 23;
constexpr uint16_t BOX = 0x7000;  // attribute 0x70
const char* const BOX_TEXT[] = {
    "Orlomir",
    "version " VESK_VERSION,
    "Written by the Vesk developers. Free to use and share.",
};

// "Vesk" from the BIOS 8x8 font, 2 x 2 cells per pixel; each letter takes the columns up to
// its rightmost pixel and one blank column. Then the letter cells go onto the plasma, and
// every empty cell with five letter cells among its eight neighbours (sum 200) joins them,
// which rounds the inner corners.
constexpr int8_t NEIGHBOURS[8] = {-81, -80, -79, -1, 1, 79, 80, 81};

void draw_tag(AboutWork& w) {
    for (uint8_t& v : w.letters) v = 0;
    RomLetters font = rom_letters();
    uint8_t col = TAG_COL;
    for (const char* s = TAG; *s; ++s) {
        uint8_t used = 0;
        for (uint8_t r = 0; r < 8; ++r) {
            uint8_t bits = font.row(uint8_t(*s), r);
            used |= bits;
            for (uint8_t b = 0; b < 8; ++b)
                if (bits & (0x80 >> b)) {
                    uint8_t* cell = &w.letters[(TAG_ROW + 2 * r) * PICTURE_COLS + col + 2 * b];
                    cell[0] = cell[1] = cell[PICTURE_COLS] = cell[PICTURE_COLS + 1] = PLASMA_LETTER;
                }
        }
        uint8_t width = 8;
        while (width && !(used & (0x100 >> width))) --width;
        col = uint8_t(col + 2 * (width + 1));
    }
    for (uint8_t r = 1; r <= 21; ++r)
        for (uint8_t c = 1; c <= 78; ++c) {
            const uint8_t* p = &w.letters[r * PICTURE_COLS + c];
            uint16_t sum = 0;
            for (int8_t d : NEIGHBOURS) sum = uint16_t(sum + p[d]);
            if (*p || sum == 5 * PLASMA_LETTER) w.plasma[r * PICTURE_COLS + c] = PLASMA_LETTER;
        }
}

void draw_box_row(uint16_t* line, uint8_t r) {
    for (uint8_t c = BOX_LEFT; c <= BOX_RIGHT; ++c) line[c] = BOX | ' ';
    if (r == BOX_TOP) {
        line[BOX_LEFT] = BOX | '/';
        line[BOX_RIGHT] = BOX | '\\';
    }
    if (r == BOX_BOTTOM) {
        line[BOX_LEFT] = BOX | '\\';
        line[BOX_RIGHT] = BOX | '/';
    }
    if (r >= TEXT_TOP && r < TEXT_TOP + 3) {
        uint16_t* at = &line[TEXT_COL];
        for (const char* s = BOX_TEXT[r - TEXT_TOP]; *s; ++s) *at++ = uint16_t(BOX | uint8_t(*s));
    }
}

}  // namespace

void overlaid::show_about() {
    ui::hide_mouse();
    uint16_t seg = memory_map::scratch_screen();
    save_screen(seg, SAVED_SCREEN);
    AboutWork& w = work_as<AboutWork>();
    build_plasma(w.plasma);
    draw_tag(w);

    uint16_t palette[PLASMA_SHADES + 1];
    for (uint8_t i = 0; i <= PLASMA_SHADES; ++i) palette[i] = plasma_palette[i];
    screen_start();
    do {
        wait_retrace_end();
        for (uint8_t r = 0; r < PICTURE_ROWS; ++r) {
            uint16_t line[PICTURE_COLS];
            for (uint8_t c = 0; c < PICTURE_COLS; ++c) line[c] = palette[w.plasma[r * PICTURE_COLS + c]];
            if (r >= BOX_TOP && r <= BOX_BOTTOM) draw_box_row(line, r);
            platform::copy_to_far(ui::geometry.video_segment, cell_offset(0, uint8_t(r + 1)), line, sizeof line);
        }
        // The shades move on by one place; the letters' entry stays.
        uint16_t first = palette[0];
        for (uint8_t i = 0; i + 1 < PLASMA_SHADES; ++i) palette[i] = palette[i + 1];
        palette[PLASMA_SHADES - 1] = first;
    } while (!screen_done());
    restore_screen(seg, SAVED_SCREEN);
    ui::show_mouse();
}

}  // namespace help
