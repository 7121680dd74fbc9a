// Keyboard picture from a template: every key or cap starts with 0xDE in the frame colour; a
// character key shows its legend and the layout's character; a shadow row lies below.
#include "selectors/keyboard_picture.h"

#include "library/format.h"
#include "selectors/objects.h"
#include "selectors/selector.h"
#include "ui/screen.h"

namespace selectors {

using namespace ui;

bool shifted_half;

constinit const uint8_t picture_scan[PICTURE_KEYS] = {
    0x29, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x2B,
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B,
    0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28,
    0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35,
};

namespace {

constexpr uint8_t BLOCK_1 = 0x08;
constexpr uint8_t CAP = 0xDE;
constexpr uint8_t MAX_RUN = 0x0E;  // template bytes 1..14: that many character keys
constexpr uint8_t SHIFT_ROW = 3;
constexpr char LEGENDS[PICTURE_KEYS + 1] = "~1234567890-=\\QWERTYUIOP[]ASDFGHJKL;'ZXCVBNM,.?";
const char* const ROWS[5] = {
    "\x0E\xDE\x11\xC4",
    "\xDETab \x0C",
    "\xDE" "Caps \x0B\xDE" "Enter",
    "\xDEShift \x0A\xDE Shift ",
    "\xDE" "Ctrl\xDE" "Alt\xDE                          \xDE" "Alt\xDE" "Ctrl",
};

void cell(uint8_t col, uint8_t row, uint8_t ch, uint8_t attr) { put_cell(geometry.offset(col, row), ch, attr); }

// A cap or key cell with the shadow below it.
void key_cell(uint8_t col, uint8_t row, uint8_t ch, uint8_t attr) {
    cell(col, row, ch, attr);
    cell(col, uint8_t(row + 1), 0xDF, colour_of(colour::KEY_SHADOW));
}

}  // namespace

void draw_keyboard_picture(uint8_t x0, uint8_t y0, uint8_t current) {
    uint8_t body[lib::LAYOUT_BODY];
    layout_body(*keyboards.cursor, body);
    const uint8_t* half = body + (shifted_half ? lib::LAYOUT_HALF : 0);
    uint8_t frame = colour_of(ui::colour::FRAME);
    uint8_t key = 0;
    hide_mouse();
    for (uint8_t r = 0; r < 5; ++r) {
        uint8_t x = x0, y = uint8_t(y0 + 2 * r);
        uint8_t caps = colour_of(r == SHIFT_ROW && shifted_half ? colour::SHIFT_SHOWN : colour::KEY);
        for (const char* t = ROWS[r]; *t; ++t) {
            uint8_t c = uint8_t(*t);
            if (c <= MAX_RUN) {
                for (; c; --c, ++key) {
                    uint8_t a = colour_of(key == current ? colour::KEY_CURRENT : colour::KEY);
                    cell(x, y, CAP, frame);
                    key_cell(uint8_t(x + 1), y, uint8_t(LEGENDS[key]), a);
                    key_cell(uint8_t(x + 2), y, half[picture_scan[key] - 1], uint8_t(a | BLOCK_1));
                    x = uint8_t(x + 3);
                }
            } else if (c == CAP) {
                cell(x++, y, CAP, frame);
            } else {
                key_cell(x++, y, c, caps);
            }
        }
    }
    show_mouse();
}

}  // namespace selectors
