// The ASCII Table window's contents (the 256 codes of the current font with the marks and
// the current character), its mouse actions, and the current font in character-generator
// block 1. The Font Editor shows the same table elsewhere: positions follow the window's
// left frame column; the grid is always on screen rows 4 to 19.
#pragma once
#include <stdint.h>

#include "platform/platform.h"
#include "ui/events.h"

namespace selectors {

// Colour indices of the table (the toolkit's table, entries no dialog swaps).
namespace colour {
constexpr uint8_t TABLE_CHAR = 72;
constexpr uint8_t TABLE_MARKED = 73;
constexpr uint8_t TABLE_CURRENT = 104;
}  // namespace colour

// Screen rows of the table inside its window (frame rows 2 and 22).
namespace table_row {
constexpr uint8_t TOP_FRAME = 2, FIRST = 3, GRID = 4, LINE = 20, INFO = 21, BOTTOM_FRAME = 22;
}

void draw_ascii_table(uint8_t window_col);
// A left click in the table's window: current character, marks, clear block (with the right
// button held). Redraws what changed.
void ascii_table_click(uint8_t window_col, const ui::Event& ev);
// Moves the current character by `step` (wrapping) and redraws the table.
void move_current_char(uint8_t window_col, int8_t step);

// Loads the current font (the Default Font on the New entry) into character-generator
// block 1, centred or cut to the screen's character height, and refreshes the keyboard
// picture when the keyboard selector shows it.
void show_current_font();
// The same for any font (its data position: the height word), without the keyboard picture.
void show_font(FarPtr font);

}  // namespace selectors
