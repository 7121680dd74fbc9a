// The keyboard picture: 47 character keys with their US legends and the characters of one
// half of the current layout, shown in the keyboard selector and the Keyboard Editor.
#pragma once
#include <stdint.h>

namespace selectors {

constexpr uint8_t PICTURE_KEYS = 47;
constexpr uint8_t NO_KEY = 0xFF;
// Scan code of the key with picture index i; the layout position is scan code - 1.
extern const uint8_t picture_scan[PICTURE_KEYS];

namespace colour {
constexpr uint8_t KEY = 81;
constexpr uint8_t KEY_CURRENT = 104;
constexpr uint8_t KEY_SHADOW = 72;
constexpr uint8_t SHIFT_SHOWN = 107;  // the Shift caps while the shifted half is shown
}  // namespace colour

// The half shown (selector and Keyboard Editor): false unshifted, true shifted.
extern bool shifted_half;

// Five picture rows of two screen rows each from (col, row); `current` is the highlighted
// key's index or NO_KEY. The characters are drawn in the current font (block 1).
void draw_keyboard_picture(uint8_t col, uint8_t row, uint8_t current);
// Redraws the picture of the keyboard selector if it is open.
void refresh_keyboard_picture();

}  // namespace selectors
