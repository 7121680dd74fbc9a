// The Thanx screen: a fire in shading glyphs; "Thanx to:" shows where it is cold, the
// current entry burns in it as dark letters.
#include "help/info_screens.h"

#include "help/info_screen.h"
#include "help/random.h"
#include "platform/memory_map.h"
#include "platform/platform.h"
#include "ui/screen.h"

namespace help {

namespace {

constexpr uint8_t FIRE_ROWS = 26;
constexpr uint16_t LAYER_BYTES = PICTURE_COLS * FIRE_ROWS;
// Scratch layout: the two letter layers, the shading glyphs and what they replaced.
constexpr uint16_t HEADING = 0x1000, ENTRY = 0x1A00, GLYPHS = 0x2400, SAVED_GLYPHS = 0x2500;
constexpr uint16_t GLYPH_BYTES = 5 * 32;
static_assert(HEADING + LAYER_BYTES <= ENTRY && ENTRY + LAYER_BYTES <= GLYPHS);
static_assert(GLYPHS + GLYPH_BYTES <= SAVED_GLYPHS && SAVED_GLYPHS + 2 * GLYPH_BYTES <= memory_map::SCRATCH_SCREEN_BYTES);

struct Heat {
    uint8_t cells[FIRE_ROWS][PICTURE_COLS];
};
constexpr uint16_t SAVED_PAGE = 0x1F40;  // the screen waits in video memory
constexpr uint16_t BLOCK_1 = 0x4000;

constexpr uint8_t LIT = 106;  // a set pixel of a letter layer; the brightest pair
constexpr uint8_t COLD = 17;  // below: a black blank, and the heading shows
constexpr uint16_t BURN_TICKS = 36;
constexpr uint8_t NEXT_BELOW = 42;
constexpr uint8_t PAIRS = 64;

struct Entry {
    const char* name;
    const char* remark;
};
// Lines of at most 10 characters: a line is centred at 40 - 4 x its length.
constexpr Entry ENTRIES[] = {
    {"Our users", "for trust"},
    {"Testers", "for bugs"},
    {"DOSBox", "developers"},
    {"FreeDOS", "community"},
    {"Font", "makers"},
};
constexpr uint8_t ENTRY_COUNT = sizeof ENTRIES / sizeof ENTRIES[0];
constexpr char HEADING_TEXT[] = "Thanx to:";
constexpr uint8_t HEADING_ROW = 0, NAME_ROW = 7, REMARK_ROW = NAME_ROW + 8;

// Glyph rows alternate between two patterns; code 0 is empty.
constexpr uint8_t SHADES[5][2] = {{0x00, 0x00}, {0xAA, 0x00}, {0x00, 0xFF}, {0x55, 0xAA}, {0xFF, 0xAA}};

// Pairs 17 to 106: glyphs 4, 3, 2, 1 over each of three colour steps, dark red to bright.
constexpr uint8_t FIRE_ATTRS[3] = {0x40, 0xC4, 0x6C};
uint16_t fire_pair(uint8_t v) {
    if (v < COLD) return 0x0020;
    uint8_t step = uint8_t((v - COLD) * 12 / (LIT - COLD + 1));
    return uint16_t(FIRE_ATTRS[step / 4] << 8 | (4 - step % 4));
}

void clear(uint16_t seg, uint16_t off) {
    for (uint16_t i = 0; i < LAYER_BYTES; i += 2) platform::poke16(seg, uint16_t(off + i), 0);
}

void draw_line(uint16_t seg, uint16_t layer, const RomLetters& font, const char* s, uint8_t row) {
    big_text(font, s, int16_t(40 - 4 * text_length(s)), [&](uint8_t r, int16_t c) {
        if (c >= 0 && c < PICTURE_COLS)
            platform::poke8(seg, uint16_t(layer + (row + r) * PICTURE_COLS + c), LIT);
    });
}

void draw_entry(uint16_t seg, const RomLetters& font, const Entry& e) {
    clear(seg, ENTRY);
    draw_line(seg, ENTRY, font, e.name, NAME_ROW);
    draw_line(seg, ENTRY, font, e.remark, REMARK_ROW);
}

struct Drift {
    int8_t shift[PAIRS];
    uint8_t decay[PAIRS];
};

// New heat at the bottom, then every row from the top takes in the row below it.
void burn(Heat& heat, const Drift& drift, uint8_t intensity) {
    for (uint8_t& v : heat.cells[FIRE_ROWS - 1]) v = uint8_t(next_random(intensity));
    uint8_t walk = uint8_t(next_random(PAIRS));
    for (uint8_t r = 0; r + 1 < FIRE_ROWS; ++r) {
        uint8_t* row = heat.cells[r];
        const uint8_t* below = heat.cells[r + 1];
        for (uint8_t c = 0; c < PICTURE_COLS; ++c, walk = uint8_t((walk + 1) % PAIRS)) {
            int16_t t = int16_t(c + drift.shift[walk]);
            if (t < 0 || t >= PICTURE_COLS) t = c;
            int16_t v = int16_t((row[t] + below[c]) / 2 - drift.decay[walk]);
            row[t] = uint8_t(v < 0 ? 0 : v);
        }
    }
}

void draw(uint16_t seg, const Heat& heat) {
    for (uint8_t r = 0; r < PICTURE_ROWS; ++r) {
        uint8_t heading[PICTURE_COLS], entry[PICTURE_COLS];
        uint16_t line[PICTURE_COLS];
        uint16_t at = uint16_t(r * PICTURE_COLS);
        platform::copy_from_far(heading, seg, uint16_t(HEADING + at), PICTURE_COLS);
        platform::copy_from_far(entry, seg, uint16_t(ENTRY + at), PICTURE_COLS);
        for (uint8_t c = 0; c < PICTURE_COLS; ++c) {
            uint8_t h = heat.cells[r][c];
            int16_t v = h < COLD ? heading[c] : entry[c] ? LIT - h : h;
            line[c] = fire_pair(uint8_t(v < 0 ? 0 : v > LIT ? LIT : v));
        }
        platform::copy_to_far(ui::geometry.video_segment, cell_offset(0, uint8_t(r + 1)), line, sizeof line);
    }
}

}  // namespace

void overlaid::show_thanks() {
    ui::hide_mouse();
    uint16_t seg = memory_map::scratch_screen(), video = ui::geometry.video_segment;
    uint16_t saved_page = uint16_t(cell_offset(0, 0) + SAVED_PAGE);
    save_screen(video, saved_page);

    for (uint8_t code = 0; code < 5; ++code)
        for (uint8_t r = 0; r < 32; ++r) platform::poke8(seg, uint16_t(GLYPHS + code * 32 + r), SHADES[code][r & 1]);
    for (uint16_t b = 0; b < 2; ++b) {
        plane2_to_far(seg, uint16_t(SAVED_GLYPHS + b * GLYPH_BYTES), uint16_t(b * BLOCK_1), GLYPH_BYTES);
        far_to_plane2(uint16_t(b * BLOCK_1), seg, GLYPHS, GLYPH_BYTES);
    }

    Drift drift;
    for (uint8_t i = 0; i < PAIRS; ++i) {
        drift.shift[i] = int8_t(next_random(3) - 1);
        drift.decay[i] = uint8_t(next_random(2));
    }
    RomLetters font = rom_letters();
    Heat& heat = work_as<Heat>();
    for (auto& row : heat.cells)
        for (uint8_t& v : row) v = 0;
    clear(seg, HEADING);
    draw_line(seg, HEADING, font, HEADING_TEXT, HEADING_ROW);
    uint8_t current = 0;
    draw_entry(seg, font, ENTRIES[current]);

    uint8_t intensity = 0;
    bool rising = true;
    uint16_t began = timer_ticks();
    screen_start();
    do {
        burn(heat, drift, intensity);
        wait_retrace_end();
        draw(seg, heat);
        if (rising) {
            if (intensity < 255) ++intensity;
            rising = uint16_t(timer_ticks() - began) < BURN_TICKS;
        } else if (intensity) {
            --intensity;
        }
        if (!rising && intensity < NEXT_BELOW) {
            current = uint8_t((current + 1) % ENTRY_COUNT);
            draw_entry(seg, font, ENTRIES[current]);
            rising = true;
            began = timer_ticks();
        }
    } while (!screen_done());

    restore_screen(video, saved_page);
    for (uint16_t b = 0; b < 2; ++b)
        far_to_plane2(uint16_t(b * BLOCK_1), seg, uint16_t(SAVED_GLYPHS + b * GLYPH_BYTES), GLYPH_BYTES);
    ui::show_mouse();
}

}  // namespace help
