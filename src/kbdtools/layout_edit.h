// What the Keyboard Editor does to a layout body: the key index and its moves between the
// picture rows, case changes, swapping the halves of a key, blanking.
#pragma once
#include <stdint.h>

#include "library/format.h"
#include "resident/layout_settings.h"
#include "selectors/keyboard_picture.h"

namespace kbdtools {

// The 47 character keys of the picture (selectors::picture_scan gives their scan codes),
// numbered in picture order; rows 1 to 4 hold 14, 12, 11 and 10 of them.
constexpr uint8_t KEY_COUNT = selectors::PICTURE_KEYS;
constexpr uint8_t PICTURE_ROWS = 4;
// The index of each row's first key, and the key count behind the last row.
inline constexpr uint8_t ROW_START[PICTURE_ROWS + 1] = {0, 14, 26, 37, KEY_COUNT};

// The key above or below, keeping the physical alignment (row 2 lies half a key right of
// row 1); the same index in the first or last row.
uint8_t key_above(uint8_t index);
uint8_t key_below(uint8_t index);
// One key left or right, wrapping between 0 and 46.
uint8_t key_left(uint8_t index);
uint8_t key_right(uint8_t index);

// What ChCase writes into the other half for character a: its upper-case form, or when a
// has none, the lowest other code whose upper-case form is a, or else a itself.
uint8_t changed_case(uint8_t a, const uint8_t upcase[0x80]);

// Layout position of a key in a half (0..52).
inline uint8_t key_position(uint8_t index) { return uint8_t(selectors::picture_scan[index] - 1); }

// Exchanges the key's characters of the two halves.
void swap_halves(uint8_t body[lib::LAYOUT_BODY], uint8_t index);
// Every character blank, the settings kept: unshifted Esc 0xFF, everything else 0x20, then
// the settings encoded back.
void blank_layout(uint8_t body[lib::LAYOUT_BODY], const res::LayoutSettings& settings);

}  // namespace kbdtools
