// Font Editor glyph work: every tool, the pixel keys, cursor moves and scrolling, the undo
// buffer and copy mode, on glyphs written out as pictures ('#' set, '.' clear).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fonttools/glyph_tools.h"

namespace {

using namespace fonttools;

Glyph glyph(const std::vector<std::string>& rows) {
    Glyph g{};
    g.height = uint8_t(rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t x = 0; x < 8; ++x)
            if (rows[r][x] == '#') g.row[r] |= uint8_t(0x80 >> x);
    return g;
}

Glyph blank(uint8_t h) { return glyph(std::vector<std::string>(h, "........")); }

std::vector<std::string> picture(const Glyph& g) {
    std::vector<std::string> out;
    for (uint8_t r = 0; r < g.height; ++r) {
        std::string s;
        for (uint8_t x = 0; x < 8; ++x) s += (g.row[r] & (0x80 >> x)) ? '#' : '.';
        out.push_back(s);
    }
    return out;
}

// The state as the editor has it right after opening on `g` (shift mode ROL, scope A,
// rows, PUT, pen clear, copy mode off).
EditState opened(const Glyph& g) {
    EditState s{};
    reset_on_open(s, g);
    return s;
}

struct ToolCase {
    const char* name;
    std::vector<std::string> before;
    std::function<void(EditState&, Glyph&)> act;
    std::vector<std::string> after;
};

TEST(GlyphTools, ToolCases) {
    const ToolCase cases[] = {
        {"fill on a set pixel changes nothing",
         {"........", ".####...", ".#..#...", ".####..."},
         [](EditState& s, Glyph& g) { s.row = 1; s.col = 1; apply_tool(Tool::fill, g, s, true); },
         {"........", ".####...", ".#..#...", ".####..."}},
        {"fill on an empty glyph sets all pixels",
         {"........", "........", "........"},
         [](EditState& s, Glyph& g) { s.row = 1; s.col = 5; apply_tool(Tool::fill, g, s, true); },
         {"########", "########", "########"}},
        {"fill stops at set pixels and the edges, four ways only",
         {"..#.....", ".#.#....", "#...#...", ".#.#....", "..#....."},
         [](EditState& s, Glyph& g) { s.row = 2; s.col = 2; apply_tool(Tool::fill, g, s, true); },
         {"..#.....", ".###....", "#####...", ".###....", "..#....."}},
        {"shift up CLR: the only pixel in row 0 leaves the glyph",
         {"...#....", "........", "........", "........"},
         [](EditState& s, Glyph& g) { s.clr = true; apply_tool(Tool::shift_up, g, s, true); },
         {"........", "........", "........", "........"}},
        {"shift up ROL: the pixel of row 0 comes back in the last row",
         {"...#....", "........", "........", "........"},
         [](EditState& s, Glyph& g) { apply_tool(Tool::shift_up, g, s, true); },
         {"........", "........", "........", "...#...."}},
        {"shift down ROL of one column (scope ?) moves only that column",
         {"#.#.....", "........", "..#....."},
         [](EditState& s, Glyph& g) { s.col = 2; apply_tool(Tool::shift_down, g, s, false); },
         {"#.#.....", "..#.....", "........"}},
        {"shift left ROL and shift right CLR of the whole glyph",
         {"#......#", ".#......"},
         [](EditState& s, Glyph& g) {
             apply_tool(Tool::shift_left, g, s, true);   // "......##": bit 7 came back as bit 0
             s.clr = true;
             apply_tool(Tool::shift_right, g, s, true);  // back one to the right, bit 7 clear
         },
         {".......#", ".#......"}},
        {"shift right ROL of the cursor row only (scope ?)",
         {".......#", ".......#"},
         [](EditState& s, Glyph& g) { s.row = 1; apply_tool(Tool::shift_right, g, s, false); },
         {".......#", "#......."}},
        {"mirror left-right of the whole glyph",
         {"##......", "...#...."},
         [](EditState& s, Glyph& g) { apply_tool(Tool::mirror_x, g, s, true); },
         {"......##", "....#..."}},
        {"mirror top-bottom swaps rows i and H-1-i, the middle row stays",
         {"#.......", ".#......", "..#.....", "...#....", "....#..."},
         [](EditState& s, Glyph& g) { apply_tool(Tool::mirror_y, g, s, true); },
         {"....#...", "...#....", "..#.....", ".#......", "#......."}},
        {"mirror top-bottom of one column (scope ?)",
         {"##......", "........", "........"},
         [](EditState& s, Glyph& g) { s.col = 1; apply_tool(Tool::mirror_y, g, s, false); },
         {"#.......", "........", ".#......"}},
        {"clear of the column (scope ?, C) and invert of the row (scope ?, R)",
         {"####....", "####...."},
         [](EditState& s, Glyph& g) {
             s.col = 1;
             s.columns = true;
             apply_tool(Tool::clear, g, s, false);
             s.columns = false;
             s.row = 1;
             apply_tool(Tool::invert, g, s, false);
         },
         {"#.##....", ".#..####"}},
        {"Ins with CLR right after opening inserts a blank row",
         {"#.......", ".#......", "..#....."},
         [](EditState& s, Glyph& g) { s.clr = true; s.row = 1; apply_tool(Tool::insert, g, s, true); },
         {"#.......", "........", ".#......"}},
        {"Ins with ROL duplicates the cursor row, the last row is lost",
         {"#.......", ".#......", "..#....."},
         [](EditState& s, Glyph& g) { apply_tool(Tool::insert, g, s, true); },
         {"#.......", "#.......", ".#......"}},
        {"Dl of a row then Ins with CLR elsewhere puts the deleted row back",
         {"#.......", ".#......", "..#.....", "...#...."},
         [](EditState& s, Glyph& g) {
             s.row = 1;
             apply_tool(Tool::remove, g, s, true);  // "#...", "..#.", "...#", blank
             s.clr = true;
             s.row = 3;
             apply_tool(Tool::insert, g, s, true);
         },
         {"#.......", "..#.....", "...#....", ".#......"}},
        {"Dl of a column pulls the columns right of it left, then Ins with CLR restores it",
         {"#.#.#...", ".##..#.#"},
         [](EditState& s, Glyph& g) {
             s.columns = true;
             s.col = 2;
             apply_tool(Tool::remove, g, s, true);
             EXPECT_EQ(picture(g), (std::vector<std::string>{"#..#....", ".#..#.#."}));
             s.clr = true;
             apply_tool(Tool::insert, g, s, true);
         },
         {"#.#.#...", ".##..#.#"}},
        {"Ins of a column with ROL duplicates it, bit 0 is lost",
         {".#.....#"},
         [](EditState& s, Glyph& g) { s.columns = true; s.col = 1; apply_tool(Tool::insert, g, s, true); },
         {".##....."}},
        {"XOR copy onto the glyph it was taken from clears it",
         {"#..#....", ".##.....", "#......#"},
         [](EditState& s, Glyph& g) {
             toggle_copy_mode(s, g);
             s.combine = Combine::xor_;
             apply_tool(Tool::undo, g, s, true);
         },
         {"........", "........", "........"}},
        {"undo with PUT brings back the glyph as it was when the editor opened",
         {"#..#....", ".##....."},
         [](EditState& s, Glyph& g) {
             apply_tool(Tool::invert, g, s, true);
             apply_tool(Tool::shift_up, g, s, true);
             apply_tool(Tool::undo, g, s, true);
         },
         {"#..#....", ".##....."}},
        {"OR and AND combine the buffer row by row",
         {"##......", "..##...."},
         [](EditState& s, Glyph& g) {
             s.undo[0] = 0x30;  // ..##....
             s.undo[1] = 0x30;
             s.combine = Combine::or_;
             apply_tool(Tool::undo, g, s, true);   // ####...., ..##....
             s.undo[0] = 0x60;                     // .##.....
             s.combine = Combine::and_;
             apply_tool(Tool::undo, g, s, true);
         },
         {".##.....", "..##...."}},
        {"Right Shift with arrows over set pixels clears them, each step toggles",
         {"####....", "........"},
         [](EditState& s, Glyph& g) {
             for (int i = 0; i < 3; ++i) draw_step(s, g, Move::right);
             EXPECT_FALSE(s.pen);
             draw_step(s, g, Move::down);  // the fourth pixel, then down into the empty row
             draw_step(s, g, Move::left);  // an empty pixel: set
             EXPECT_TRUE(s.pen);
         },
         {"........", "...#...."}},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.name);
        Glyph g = glyph(c.before);
        EditState s = opened(g);
        c.act(s, g);
        EXPECT_EQ(picture(g), c.after);
    }
}

TEST(GlyphTools, PixelKeysAndThePen) {
    Glyph g = blank(2);
    EditState s = opened(g);
    s.col = 3;
    struct Step {
        char key;
        bool pixel, pen;
    };
    const Step steps[] = {
        {' ', true, true},    // toggle: set, the pen takes the new state
        {' ', false, false},  // and back
        {'1', true, true},   {'0', false, false},
        {'5', false, true},   // pen toggled, pixel unchanged
        {'2', true, true},    // painted with the pen
        {'5', true, false},  {'4', false, false},
        {'1', true, true},   {'5', true, false},
        {'3', true, true},    // the pen from the pixel
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(std::string("key ") + st.key);
        EXPECT_TRUE(pixel_key(s, g, st.key));
        EXPECT_EQ(pixel(g, 0, 3), st.pixel);
        EXPECT_EQ(s.pen, st.pen);
        EXPECT_EQ(g.row[1], 0);
        EXPECT_EQ(g.row[0] & ~0x10, 0);
    }
    EXPECT_FALSE(pixel_key(s, g, '6'));
}

struct MoveCase {
    const char* name;
    uint8_t height, row, col, top;
    Move move;
    bool moved;
    uint8_t row_after, col_after, top_after;
};

TEST(GlyphTools, CursorMovesAndScrolling) {
    const MoveCase cases[] = {
        {"height 8: PgUp does nothing", 8, 3, 2, 0, Move::page_up, false, 3, 2, 0},
        {"height 8: PgDn does nothing", 8, 3, 2, 0, Move::page_down, false, 3, 2, 0},
        {"height 20: Down from row 18 scrolls by one", 20, 18, 0, 0, Move::down, true, 19, 0, 1},
        {"height 20: PgDn from top 0 to top 1", 20, 5, 4, 0, Move::page_down, true, 6, 4, 1},
        {"height 20: PgDn stops at top 1", 20, 6, 4, 1, Move::page_down, false, 6, 4, 1},
        {"height 20: PgUp back to top 0", 20, 6, 4, 1, Move::page_up, true, 5, 4, 0},
        {"height 20: Up above the window scrolls it", 20, 1, 0, 1, Move::up, true, 0, 0, 0},
        {"height 32: End shows the last 19 rows", 32, 4, 5, 0, Move::end, true, 31, 0, 13},
        {"height 32: Home", 32, 31, 5, 13, Move::home, true, 0, 0, 0},
        {"height 8: End", 8, 0, 7, 0, Move::end, true, 7, 0, 0},
        {"left at column 0 is ignored", 16, 4, 0, 0, Move::left, false, 4, 0, 0},
        {"right at column 7 is ignored", 16, 4, 7, 0, Move::right, false, 4, 7, 0},
        {"up at row 0 is ignored", 16, 0, 3, 0, Move::up, false, 0, 3, 0},
        {"down at the last row is ignored", 16, 15, 3, 0, Move::down, false, 15, 3, 0},
        {"height 1: down is ignored", 1, 0, 3, 0, Move::down, false, 0, 3, 0},
        {"right inside the glyph", 16, 4, 6, 0, Move::right, true, 4, 7, 0},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditState s{};
        s.row = c.row;
        s.col = c.col;
        s.top = c.top;
        EXPECT_EQ(move_cursor(s, c.height, c.move), c.moved);
        EXPECT_EQ(s.row, c.row_after);
        EXPECT_EQ(s.col, c.col_after);
        EXPECT_EQ(s.top, c.top_after);
    }
}

TEST(GlyphTools, GridOffsetCentresLowGlyphs) {
    EXPECT_EQ(grid_offset(8), 5);
    EXPECT_EQ(grid_offset(14), 2);
    EXPECT_EQ(grid_offset(16), 1);
    EXPECT_EQ(grid_offset(18), 0);
    EXPECT_EQ(grid_offset(1), 9);
    EXPECT_EQ(grid_offset(20), 0);
}

TEST(GlyphTools, UndoBufferAndCopyMode) {
    Glyph g16 = glyph({"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#",
                       "#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", "#######."});
    EditState s = opened(g16);
    EXPECT_EQ(s.undo[15], 0xFE);
    EXPECT_EQ(s.undo[16], 0);

    // Copy mode on: the buffer keeps the 16-line glyph while other glyphs are opened.
    toggle_copy_mode(s, g16);
    EXPECT_TRUE(s.copy_mode);
    Glyph g8 = blank(8);
    reset_on_open(s, g8);
    load_undo(s, g8);
    EXPECT_EQ(s.undo[0], 0x80);
    EXPECT_EQ(s.undo[15], 0xFE);
    // Into a lower font: cut at the bottom.
    apply_tool(Tool::undo, g8, s, true);
    EXPECT_EQ(picture(g8), (std::vector<std::string>{"#.......", ".#......", "..#.....", "...#....", "....#...",
                                                     ".....#..", "......#.", ".......#"}));

    // A glyph taken from a lower font arrives in a higher one with zero rows below.
    toggle_copy_mode(s, g8);  // off
    EXPECT_FALSE(s.copy_mode);
    Glyph small = glyph({"########", "########"});
    load_undo(s, small);
    toggle_copy_mode(s, small);
    Glyph tall = glyph({"#.#.#.#.", "#.#.#.#.", "#.#.#.#.", "#.#.#.#."});
    apply_tool(Tool::undo, tall, s, true);  // PUT
    EXPECT_EQ(picture(tall), (std::vector<std::string>{"########", "########", "........", "........"}));
}

}  // namespace
