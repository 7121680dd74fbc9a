// Font Editor drawing: the Char window with its grid of framed squares (the drawing glyphs
// 09h, 0Ah, 0Bh of the screen font), the baseline markers, the preview slots 13h to 16h of
// block 0 and the edited glyph's slot in block 1.
#include "fonttools/editor_parts.h"

#include "library/format.h"
#include "platform/memory_map.h"
#include "platform/vga.h"
#include "selectors/char_marks.h"
#include "ui/screen.h"

namespace fonttools::editor {

using namespace ui;

namespace {

// Colour indices of the editor (entries no dialog swaps).
constexpr uint8_t PIXEL_CLEAR = 71, PIXEL_SET = 81, CURSOR_CLEAR = 94, CURSOR_SET = 96;
constexpr uint8_t PREVIEW_CODE = 0x13, PREVIEW_SLOTS = 4, SLOT = 32;
constexpr uint8_t MARK_LEFT = 0x10, MARK_RIGHT = 0x11, PEN_CLEAR = 0x0A, PEN_SET = 0xFF;
constexpr uint8_t SOLID = 0xDB;
constexpr char TITLE[] = " Char ";

void cell(uint8_t col, uint8_t row, uint8_t ch, uint8_t colour) {
    put_cell(geometry.offset(col, row), ch, colour_of(colour));
}

// The screen font's height: the Default Font's height word.
uint8_t screen_height() { return uint8_t(platform::peek16(memory_map::work_region(), lib::DATA_OFFSET)); }

void draw_frame_rows() {
    for (uint8_t c = CHAR_LEFT; c <= CHAR_RIGHT; ++c) {
        cell(c, CHAR_TOP, SOLID, colour::FRAME);
        cell(c, CHAR_BOTTOM, SOLID, colour::FRAME);
    }
    uint8_t col = uint8_t(CHAR_LEFT + (CHAR_RIGHT - CHAR_LEFT + 1 - (sizeof TITLE - 1)) / 2);
    for (uint8_t i = 0; TITLE[i]; ++i) cell(uint8_t(col + i), CHAR_TOP, uint8_t(TITLE[i]), colour::TITLE);
}

}  // namespace

void draw_grid() {
    hide_mouse();
    const EditState& s = state;
    uint8_t h = glyph.height, offset = grid_offset(h);
    for (uint8_t line = 0; line < GRID_ROWS; ++line) {
        uint8_t row = uint8_t(GRID_ROW + line);
        int16_t r = int16_t(s.top + line - offset);
        bool in_glyph = r >= 0 && r < h;
        bool marked = in_glyph && (s.baseline >> r & 1);
        cell(CHAR_LEFT, row, marked ? MARK_LEFT : ' ', colour::FRAME);
        cell(CHAR_RIGHT, row, marked ? MARK_RIGHT : ' ', colour::FRAME);
        for (uint8_t x = 0; x < 8; ++x) {
            uint8_t col = uint8_t(GRID_COL + 3 * x);
            if (!in_glyph) {
                for (uint8_t k = 0; k < 3; ++k) cell(uint8_t(col + k), row, ' ', colour::INTERIOR);
                continue;
            }
            bool on = pixel(glyph, uint8_t(r), x);
            bool cursor = r == s.row && x == s.col;
            uint8_t c = cursor ? (on ? CURSOR_SET : CURSOR_CLEAR) : (on ? PIXEL_SET : PIXEL_CLEAR);
            cell(col, row, 0x09, c);
            cell(uint8_t(col + 1), row, cursor ? (s.pen ? PEN_SET : PEN_CLEAR) : 0x0A, c);
            cell(uint8_t(col + 2), row, 0x0B, c);
        }
    }
    show_mouse();
}

void draw_char_window() {
    hide_mouse();
    draw_frame_rows();
    draw_grid();
    show_mouse();
}

void draw_char_window_into_scratch() {
    // Drawn at the screen places the slide brings the image to.
    fill_slide_image();
    draw_into_scratch(true, SLIDE_LEFT);
    draw_char_window();
    draw_into_scratch(false);
}

void show_glyph() {
    uint8_t hs = screen_height(), h = glyph.height;
    uint8_t slots[PREVIEW_SLOTS * SLOT] = {};
    // The glyph repeated with its period, across the four slots in order.
    uint8_t r = 0;
    for (uint8_t s = 0; s < PREVIEW_SLOTS; ++s)
        for (uint8_t i = 0; i < hs && i < SLOT; ++i) {
            slots[s * SLOT + i] = glyph.row[r];
            if (++r == h) r = 0;
        }
    // The ASCII table's slot: centred when lower than the screen font, else cut the way
    // the font selector loads block 1.
    uint8_t table[SLOT] = {};
    int8_t skip = int8_t((int16_t(h) - hs) >> 1);
    for (uint8_t i = 0; i < hs && i < SLOT; ++i) {
        int8_t from = int8_t(i + skip);
        if (from >= 0 && from < h) table[i] = glyph.row[from];
    }
    vga::plane2_open();
    platform::copy_to_far(vga::PLANE2_SEGMENT, PREVIEW_CODE * SLOT, slots, sizeof slots);
    platform::copy_to_far(vga::PLANE2_SEGMENT, uint16_t(0x4000 + selectors::current_char * SLOT), table, SLOT);
    vga::plane2_close();
}

void restore_preview_slots() {
    // From the Default Font, which start-up and every help switch build from the screen's
    // own font at its height.
    uint8_t hs = screen_height();
    uint8_t slots[PREVIEW_SLOTS * SLOT] = {};
    uint16_t from = uint16_t(lib::DATA_OFFSET + 2 + PREVIEW_CODE * hs);
    for (uint8_t s = 0; s < PREVIEW_SLOTS; ++s)
        platform::copy_from_far(slots + s * SLOT, memory_map::work_region(), uint16_t(from + s * hs), hs);
    vga::plane2_open();
    platform::copy_to_far(vga::PLANE2_SEGMENT, PREVIEW_CODE * SLOT, slots, sizeof slots);
    vga::plane2_close();
}

}  // namespace fonttools::editor
