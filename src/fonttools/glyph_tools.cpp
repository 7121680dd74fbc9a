// Glyph operations of the Font Editor.
#include "fonttools/glyph_tools.h"

namespace fonttools {

namespace {

uint8_t reversed(uint8_t v) {
    uint8_t r = 0;
    for (uint8_t i = 0; i < 8; ++i, v >>= 1) r = uint8_t(r << 1 | (v & 1));
    return r;
}

// Rows move up (toward row 0) or down by one place, only the bits in `mask`; the row that
// leaves comes back at the other end (ROL) or the one that enters is empty (CLR).
void shift_vertical(Glyph& g, uint8_t mask, bool up, bool rol) {
    uint8_t h = g.height, last = uint8_t(h - 1);
    uint8_t out = g.row[up ? 0 : last] & mask;
    for (uint8_t i = 0; i < last; ++i) {
        uint8_t to = up ? i : uint8_t(last - i), from = up ? uint8_t(i + 1) : uint8_t(last - i - 1);
        g.row[to] = uint8_t((g.row[to] & ~mask) | (g.row[from] & mask));
    }
    uint8_t end = up ? last : 0;
    g.row[end] = uint8_t((g.row[end] & ~mask) | (rol ? out : 0));
}

void flood_fill(Glyph& g, uint8_t r, uint8_t x) {
    if (pixel(g, r, x)) return;
    // Pixels reached so far, grown through clear pixels until nothing more is reached.
    uint8_t reach[MAX_ROWS] = {};
    reach[r] = column_bit(x);
    for (bool grew = true; grew;) {
        grew = false;
        for (uint8_t i = 0; i < g.height; ++i) {
            uint8_t v = reach[i];
            uint8_t n = uint8_t(v | v << 1 | v >> 1);
            if (i > 0) n |= reach[i - 1];
            if (i + 1 < g.height) n |= reach[i + 1];
            n &= uint8_t(~g.row[i]);
            if (n != v) {
                reach[i] = n;
                grew = true;
            }
        }
    }
    for (uint8_t i = 0; i < g.height; ++i) g.row[i] |= reach[i];
}

uint8_t combined(Combine c, uint8_t g, uint8_t u) {
    switch (c) {
        case Combine::put: return u;
        case Combine::or_: return uint8_t(g | u);
        case Combine::and_: return uint8_t(g & u);
        default: return uint8_t(g ^ u);
    }
}

}  // namespace

Glyph read_glyph(FarPtr font, uint8_t code) {
    Glyph g{};
    g.height = uint8_t(font.read16());
    FarPtr p = font + 2 + uint32_t(code) * g.height;
    for (uint8_t r = 0; r < g.height; ++r) g.row[r] = (p + r).read8();
    return g;
}

void write_glyph(FarPtr font, uint8_t code, const Glyph& g) {
    FarPtr p = font + 2 + uint32_t(code) * g.height;
    for (uint8_t r = 0; r < g.height; ++r) (p + r).write8(g.row[r]);
}

void set_pixel(Glyph& g, uint8_t r, uint8_t x, bool on) {
    uint8_t m = column_bit(x);
    g.row[r] = uint8_t(on ? g.row[r] | m : g.row[r] & ~m);
}

void load_undo(EditState& s, const Glyph& g) {
    if (s.copy_mode) return;
    for (uint8_t r = 0; r < MAX_ROWS; ++r) s.undo[r] = r < g.height ? g.row[r] : 0;
}

void reset_on_open(EditState& s, const Glyph& g) {
    s.row = s.col = s.top = 0;
    s.last_row = 0;
    for (uint8_t& c : s.last_column) c = 0;
    s.armed = Tool::none;
    load_undo(s, g);
}

void toggle_copy_mode(EditState& s, const Glyph& g) {
    load_undo(s, g);
    s.copy_mode = !s.copy_mode;
}

bool move_cursor(EditState& s, uint8_t h, Move m) {
    uint8_t max_top = h > GRID_ROWS ? uint8_t(h - GRID_ROWS) : 0;
    switch (m) {
        case Move::left:
            if (s.col == 0) return false;
            --s.col;
            return true;
        case Move::right:
            if (s.col == 7) return false;
            ++s.col;
            return true;
        case Move::up:
            if (s.row == 0) return false;
            if (--s.row < s.top) s.top = s.row;
            return true;
        case Move::down:
            if (s.row + 1 >= h) return false;
            if (++s.row >= s.top + GRID_ROWS) s.top = uint8_t(s.row - GRID_ROWS + 1);
            return true;
        case Move::home:
            s.row = s.col = s.top = 0;
            return true;
        case Move::end:
            s.row = uint8_t(h - 1);
            s.col = 0;
            s.top = max_top;
            return true;
        case Move::page_up:
            if (s.top == 0) return false;
            --s.top;
            --s.row;
            return true;
        case Move::page_down:
            if (s.top >= max_top) return false;
            ++s.top;
            ++s.row;
            return true;
    }
    return false;
}

bool pixel_key(EditState& s, Glyph& g, char k) {
    bool on = pixel(g, s.row, s.col);
    switch (k) {
        case ' ': s.pen = !on; break;
        case '0': s.pen = false; break;
        case '1': s.pen = true; break;
        case '2':
        case '4': break;
        case '3': s.pen = on; return true;
        case '5': s.pen = !s.pen; return true;
        default: return false;
    }
    set_pixel(g, s.row, s.col, s.pen);
    return true;
}

void draw_step(EditState& s, Glyph& g, Move m) {
    pixel_key(s, g, ' ');
    move_cursor(s, g.height, m);
}

void apply_tool(Tool t, Glyph& g, EditState& s, bool whole) {
    uint8_t h = g.height, r = s.row, m = column_bit(s.col);
    bool rol = !s.clr;
    // Rows a tool of the row (R) kind acts on, and the bits a column (C) tool changes.
    uint8_t first = whole ? 0 : r, end = whole ? h : uint8_t(r + 1);
    uint8_t bits = whole ? 0xFF : m;
    // Clr and In in scope "?" act on the row or the column the R/C choice names.
    uint8_t cut_first = whole || s.columns ? 0 : r, cut_end = whole || s.columns ? h : uint8_t(r + 1);
    uint8_t cut_bits = whole || !s.columns ? 0xFF : m;
    uint8_t left = uint8_t(~(2 * m - 1)), right = uint8_t(m - 1);  // columns before / after x
    switch (t) {
        case Tool::none: break;
        case Tool::mirror_x:
            for (uint8_t i = first; i < end; ++i) g.row[i] = reversed(g.row[i]);
            break;
        case Tool::shift_left:
        case Tool::shift_right:
            for (uint8_t i = first; i < end; ++i) {
                uint8_t v = g.row[i];
                g.row[i] = t == Tool::shift_left ? uint8_t(v << 1 | (rol ? v >> 7 : 0))
                                                 : uint8_t(v >> 1 | (rol ? v << 7 : 0));
            }
            break;
        case Tool::shift_up:
        case Tool::shift_down: shift_vertical(g, bits, t == Tool::shift_up, rol); break;
        case Tool::mirror_y:
            for (uint8_t i = 0; i < h / 2; ++i) {
                uint8_t& a = g.row[i];
                uint8_t& b = g.row[h - 1 - i];
                uint8_t x = uint8_t((a ^ b) & bits);
                a ^= x;
                b ^= x;
            }
            break;
        case Tool::clear:
            for (uint8_t i = cut_first; i < cut_end; ++i) g.row[i] &= uint8_t(~cut_bits);
            break;
        case Tool::invert:
            for (uint8_t i = cut_first; i < cut_end; ++i) g.row[i] ^= cut_bits;
            break;
        case Tool::remove:
            if (!s.columns) {
                s.last_row = g.row[r];
                for (uint8_t i = r; i + 1 < h; ++i) g.row[i] = g.row[i + 1];
                g.row[h - 1] = 0;
            } else {
                for (uint8_t i = 0; i < h; ++i) {
                    uint8_t v = g.row[i];
                    s.last_column[i] = (v & m) ? 1 : 0;
                    g.row[i] = uint8_t((v & left) | (v & right) << 1);
                }
            }
            break;
        case Tool::insert:
            if (!s.columns) {
                for (uint8_t i = uint8_t(h - 1); i > r; --i) g.row[i] = g.row[i - 1];
                if (s.clr) g.row[r] = s.last_row;
            } else {
                for (uint8_t i = 0; i < h; ++i) {
                    uint8_t v = g.row[i];
                    v = uint8_t((v & left) | (v & m) | (v & uint8_t(m | right)) >> 1);
                    if (s.clr) v = uint8_t((v & ~m) | (s.last_column[i] ? m : 0));
                    g.row[i] = v;
                }
            }
            break;
        case Tool::fill: flood_fill(g, r, s.col); break;
        case Tool::undo:
            for (uint8_t i = 0; i < h; ++i) g.row[i] = combined(s.combine, g.row[i], s.undo[i]);
            break;
    }
}

}  // namespace fonttools
