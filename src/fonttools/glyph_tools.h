// The Font Editor's work on one glyph: the editing state, cursor moves, the pixel keys, the
// whole-glyph and row/column tools, the flood fill and the undo buffer that doubles as a
// glyph clipboard. Portable: the editor reads the current glyph from the library store,
// applies one operation here and writes the glyph straight back.
#pragma once
#include <stdint.h>

#include "platform/platform.h"

namespace fonttools {

constexpr uint8_t MAX_ROWS = 32;
constexpr uint8_t GRID_ROWS = 19;  // glyph rows the Char window shows at once

// Rows top first; in each byte bit 7 is the leftmost pixel.
struct Glyph {
    uint8_t row[MAX_ROWS];
    uint8_t height;
};

// Glyph `code` of the font whose data position (its height word) is `font`.
Glyph read_glyph(FarPtr font, uint8_t code);
void write_glyph(FarPtr font, uint8_t code, const Glyph& g);

enum class Combine : uint8_t { put, or_, and_, xor_ };

// The tools behind the Editor window's buttons, in the order of their labels' table.
enum class Tool : uint8_t {
    none,
    mirror_x, shift_up, mirror_y,
    shift_left, shift_down, shift_right,
    remove, insert,
    clear, invert,
    fill, undo,
};

struct EditState {
    uint8_t row, col;        // cursor: glyph row, pixel column (0 = leftmost)
    uint8_t top;             // first glyph row shown
    uint32_t baseline;       // bit r: row r carries a baseline marker
    uint8_t undo[MAX_ROWS];  // a glyph; rows beyond the height are zero
    bool copy_mode;
    Combine combine;
    bool clr;                // shift mode CLR (ROL when false)
    bool part;               // scope "?": one row or column (A, the whole glyph, when false)
    bool columns;            // row/column choice C (R when false)
    bool pen;                // set or clear
    uint8_t last_row;        // the row Dl saved last
    uint8_t last_column[MAX_ROWS];  // the column Dl saved last, 1 = pixel set
    Tool armed;              // a tool button pressed with the mouse, waiting for a grid click
};

constexpr uint8_t column_bit(uint8_t x) { return uint8_t(0x80 >> x); }
inline bool pixel(const Glyph& g, uint8_t r, uint8_t x) { return g.row[r] & column_bit(x); }
void set_pixel(Glyph& g, uint8_t r, uint8_t x, bool on);

// The undo buffer from the glyph: 32 zero bytes, then its rows (unless copy mode is on).
void load_undo(EditState& s, const Glyph& g);
// Opening the editor: cursor, window top, last deleted row and column reset, undo loaded.
void reset_on_open(EditState& s, const Glyph& g);
// " &* ": loads the undo buffer when copy mode is still off, then toggles copy mode.
void toggle_copy_mode(EditState& s, const Glyph& g);

// Cursor moves; false when nothing moved (a move past an edge is ignored).
enum class Move : uint8_t { left, right, up, down, home, end, page_up, page_down };
bool move_cursor(EditState& s, uint8_t height, Move m);

// Right Shift with an arrow: the pixel under the cursor toggles (the pen takes its new
// state), then the cursor moves.
void draw_step(EditState& s, Glyph& g, Move m);

// Screen rows above glyph row 0 inside the grid: a glyph lower than the grid is centred.
constexpr uint8_t grid_offset(uint8_t height) { return height < GRID_ROWS ? uint8_t((GRID_ROWS - height) / 2) : 0; }

// The pixel keys: Space toggles, 0 clears, 1 sets, 2 and 4 paint with the pen, 3 takes the
// pen from the pixel, 5 toggles the pen. True when the key is one of them.
bool pixel_key(EditState& s, Glyph& g, char key);

// Performs a tool at the cursor. `whole`: scope A (the whole glyph) for the tools that
// have one; Dl, Ins and Fill ignore it and act on the row or column the R/C choice says.
void apply_tool(Tool t, Glyph& g, EditState& s, bool whole);
// Whether a tool has a whole-glyph form (shifts, mirrors, Clr, In); the mouse performs
// those at once in scope A and arms the others.
constexpr bool has_scope(Tool t) { return t >= Tool::mirror_x && t <= Tool::invert && t != Tool::remove && t != Tool::insert; }

}  // namespace fonttools
