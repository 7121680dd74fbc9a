// What the Font Editor's two files share: the editing state, the glyph being edited and
// the drawing of the Char window, the preview and the glyph in the ASCII table.
#pragma once
#include <stdint.h>

#include "fonttools/glyph_tools.h"
#include "platform/platform.h"

namespace fonttools::editor {

extern EditState state;  // kept while the environment runs
extern Glyph glyph;      // the current glyph, as it is in the library
extern FarPtr font;      // data position (height word) of the font being edited

// Screen places with the editor open: the ASCII Table window slid to the left edge, the
// Char window's frame at columns 54 and 79, rows 2 and 22, its grid from row 3, column 55.
constexpr uint8_t TABLE_COL = 0;
constexpr uint8_t CHAR_LEFT = 54, CHAR_RIGHT = 79, CHAR_TOP = 2, CHAR_BOTTOM = 22;
constexpr uint8_t GRID_COL = 55, GRID_ROW = 3;

// The Char window: frame, title, baseline markers and the grid.
void draw_char_window();
// The grid rows only (after a change of the glyph or the cursor).
void draw_grid();
// Draws the Char window into the scratch screen image at the place slide_in brings it to.
void draw_char_window_into_scratch();
// The glyph into the preview slots of block 0 and into its own slot of block 1 (the ASCII
// table shows the font as edited).
void show_glyph();
// The environment font's glyphs back into the preview slots.
void restore_preview_slots();

}  // namespace fonttools::editor
