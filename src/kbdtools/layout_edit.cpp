// Keyboard Editor operations on layout bodies, free of the screen.
#include "kbdtools/layout_edit.h"

#include "resident/translation_table.h"

namespace kbdtools {

namespace {

uint8_t row_of(uint8_t index) {
    uint8_t r = 0;
    while (index >= ROW_START[r + 1]) ++r;
    return r;
}

// Column j in row r, limited to the row's last key.
uint8_t at(uint8_t r, uint8_t j) {
    uint8_t last = uint8_t(ROW_START[r + 1] - ROW_START[r] - 1);
    return uint8_t(ROW_START[r] + (j < last ? j : last));
}

}  // namespace

uint8_t key_above(uint8_t index) {
    uint8_t r = row_of(index);
    if (r == 0) return index;
    uint8_t j = uint8_t(index - ROW_START[r]);
    return at(uint8_t(r - 1), r == 1 ? uint8_t(j + 1) : j);
}

uint8_t key_below(uint8_t index) {
    uint8_t r = row_of(index);
    if (r == PICTURE_ROWS - 1) return index;
    uint8_t j = uint8_t(index - ROW_START[r]);
    return at(uint8_t(r + 1), r == 0 && j > 0 ? uint8_t(j - 1) : j);
}

uint8_t key_left(uint8_t index) { return index == 0 ? uint8_t(KEY_COUNT - 1) : uint8_t(index - 1); }
uint8_t key_right(uint8_t index) { return index == KEY_COUNT - 1 ? uint8_t(0) : uint8_t(index + 1); }

uint8_t changed_case(uint8_t a, const uint8_t upcase[0x80]) {
    uint8_t u = res::upper_case(a, upcase);
    if (u != a) return u;
    for (uint16_t b = 0; b < 0x100; ++b)
        if (b != a && res::upper_case(uint8_t(b), upcase) == a) return uint8_t(b);
    return a;
}

void swap_halves(uint8_t body[lib::LAYOUT_BODY], uint8_t index) {
    uint8_t* lower = body + key_position(index);
    uint8_t* upper = lower + lib::LAYOUT_HALF;
    uint8_t c = *lower;
    *lower = *upper;
    *upper = c;
}

void blank_layout(uint8_t body[lib::LAYOUT_BODY], const res::LayoutSettings& settings) {
    for (uint8_t i = 0; i < lib::LAYOUT_BODY; ++i) body[i] = ' ';
    body[res::body_pos::ESC] = res::SETTINGS_MARKER;
    res::encode_layout_settings(body, settings);
}

}  // namespace kbdtools
