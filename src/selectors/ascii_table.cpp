// ASCII Table: characters drawn with attribute bit 3, which selects character-generator
// block 1 (the current font) while the rest of the screen uses the screen font of block 0.
#include "selectors/ascii_table.h"

#include "library/default_font.h"
#include "library/format.h"
#include "platform/memory_map.h"
#include "selectors/char_marks.h"
#include "selectors/font_block.h"
#include "selectors/keyboard_picture.h"
#include "selectors/objects.h"
#include "selectors/selector.h"
#include "ui/screen.h"

namespace selectors {

using namespace ui;

namespace {

constexpr uint8_t BLOCK_1 = 0x08;
constexpr char INFO[] = "\" Hex:00 Dec:000 Bin:00000000";

void cell(uint8_t col, uint8_t row, uint8_t ch, uint8_t attr) { put_cell(geometry.offset(col, row), ch, attr); }

char hex_digit(uint8_t v) { return char(v < 10 ? '0' + v : 'A' + v - 10); }

// The info line: "c" Hex:hh Dec:ddd Bin:bbbbbbbb for the current character.
void draw_info(uint8_t col) {
    char text[sizeof INFO];
    uint8_t c = current_char;
    for (uint8_t i = 0; i < sizeof INFO; ++i) text[i] = INFO[i];
    text[6] = hex_digit(c >> 4);
    text[7] = hex_digit(c & 15);
    text[13] = char('0' + c / 100);
    text[14] = char('0' + c / 10 % 10);
    text[15] = char('0' + c % 10);
    for (uint8_t b = 0; b < 8; ++b) text[21 + b] = char('0' + ((c >> (7 - b)) & 1));
    uint8_t attr = colour_of(ui::colour::INTERIOR);
    cell(col, table_row::INFO, '"', attr);
    cell(uint8_t(col + 1), table_row::INFO, c, uint8_t(attr | BLOCK_1));
    for (uint8_t i = 0; text[i]; ++i) cell(uint8_t(col + 2 + i), table_row::INFO, uint8_t(text[i]), attr);
}

}  // namespace

void draw_ascii_table(uint8_t wc) {
    hide_mouse();
    uint8_t first = uint8_t(wc + 1);  // the cell left of code 0 of a row
    uint8_t plain = colour_of(ui::colour::INTERIOR), current = colour_of(colour::TABLE_CURRENT);
    for (uint8_t r = 0; r < 16; ++r) {
        for (uint8_t x = 0; x <= 32; ++x) {
            uint8_t code = uint8_t(r * 16 + x / 2);
            if (x & 1) {
                uint8_t k = uint8_t(code);
                uint8_t c = k == current_char ? colour::TABLE_CURRENT
                            : char_marked(k)  ? colour::TABLE_MARKED
                                              : colour::TABLE_CHAR;
                cell(uint8_t(first + x), uint8_t(table_row::GRID + r), k, uint8_t(colour_of(c) | BLOCK_1));
            } else {
                // A blank between two codes takes the highlight of either neighbour.
                bool lit = (x < 32 && code == current_char) || (x > 0 && uint8_t(code - 1) == current_char);
                cell(uint8_t(first + x), uint8_t(table_row::GRID + r), ' ', lit ? current : plain);
            }
        }
    }
    uint8_t frame = colour_of(ui::colour::FRAME);
    for (uint8_t x = 0; x < 33; ++x) cell(uint8_t(first + x), table_row::LINE, 0xC4, frame);
    draw_info(uint8_t(wc + 2));
    show_mouse();
}

void move_current_char(uint8_t wc, int8_t step) {
    current_char = uint8_t(current_char + step);
    draw_ascii_table(wc);
}

void ascii_table_click(uint8_t wc, const Event& ev) {
    bool right = read_mouse().buttons & 2;
    uint8_t r = ev.row;
    uint8_t x = uint8_t(ev.col - wc - 1);  // cells from the one left of code 0
    if (r == table_row::TOP_FRAME) {
        clear_char_marks();
    } else if (r == table_row::BOTTOM_FRAME) {
        invert_char_marks();
    } else if (r == table_row::FIRST) {
        if (!right) return;
        clear_block(*fonts.cursor);
        show_current_font();
    } else if (r == table_row::LINE) {
        mark_run(current_char, false);
    } else if (r == table_row::INFO) {
        mark_run(current_char, true);
    } else if (r >= table_row::GRID && r < table_row::LINE && x < 32) {
        uint8_t code = uint8_t((r - table_row::GRID) * 16 + x / 2);
        if (right) {
            // Marking by mouse walks on: the pointer follows the current character.
            toggle_char_mark(code);
            current_char = uint8_t(code + 1);
            set_mouse_position(uint8_t(wc + 2 + (current_char & 15) * 2), uint8_t(table_row::GRID + (current_char >> 4)));
        } else {
            current_char = code;
        }
    } else {
        return;
    }
    draw_ascii_table(wc);
}

void show_font(FarPtr font) {
    using namespace lib;
    uint16_t work = memory_map::work_region();
    FarPtr scratch = FarPtr::at(work) + SCRATCH_GLYPHS_OFFSET;
    uint8_t hs = uint8_t(FarPtr::at(work, DATA_OFFSET).read16()), hf = uint8_t(font.read16());
    // Rows of the font that land on row 0 of the screen's cell: a taller font loses
    // (hf - hs) / 2 rows at the top, a lower one is centred (an odd blank row goes on top).
    int8_t skip = int8_t((int16_t(hf) - hs) >> 1);
    scratch.write16(hs);
    for (uint16_t c = 0; c < 256; ++c) {
        for (uint8_t r = 0; r < hs; ++r) {
            int8_t from = int8_t(r + skip);
            uint8_t v = from >= 0 && from < hf ? (font + 2 + uint32_t(c * hf + from)).read8() : 0;
            (scratch + 2 + uint32_t(c * hs + r)).write8(v);
        }
    }
    load_glyph_block(work, uint16_t(SCRATCH_GLYPHS_OFFSET + 2), hs, 1);
}

void show_current_font() {
    show_font(font_object(*fonts.cursor));
    refresh_keyboard_picture();
}

}  // namespace selectors
