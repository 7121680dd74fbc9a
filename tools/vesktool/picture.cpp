// Drawing the font table and the keyboard into palette pictures.
#include "vesktool/picture.h"

#include <algorithm>
#include <array>
#include <vector>

namespace vesktool {
namespace {

constexpr int SCALE = 2;    // glyphs shown at twice their size
constexpr int MARGIN = 12;  // around the whole picture
constexpr int GAP = 4;      // between cells and between keys
constexpr int GLYPH_WIDTH = 8;

const std::vector<Rgb> PALETTE = {
    {255, 255, 255},  // PAPER
    {0, 0, 0},        // INK
    {216, 216, 216},  // CELL
    {0, 0, 160},      // LABEL
};

class Canvas {
public:
    Canvas(int width, int height) {
        pic_.width = uint32_t(width);
        pic_.height = uint32_t(height);
        pic_.palette = PALETTE;
        pic_.pixels.assign(size_t(width) * height, PAPER);
    }

    void fill(int x, int y, int w, int h, Colour c) {
        int x1 = std::min(x + w, int(pic_.width)), y1 = std::min(y + h, int(pic_.height));
        for (int yy = std::max(y, 0); yy < y1; ++yy)
            for (int xx = std::max(x, 0); xx < x1; ++xx) pic_.pixels[size_t(yy) * pic_.width + xx] = c;
    }

    void frame(int x, int y, int w, int h, Colour c) {
        fill(x, y, w, 1, c);
        fill(x, y + h - 1, w, 1, c);
        fill(x, y, 1, h, c);
        fill(x + w - 1, y, 1, h, c);
    }

    // The set bits of one glyph, each as a scale x scale square.
    void glyph(const Glyphs& f, uint8_t code, int x, int y, int scale, Colour c) {
        const uint8_t* rows = f.bits + size_t(code) * f.height;
        for (int r = 0; r < f.height; ++r)
            for (int k = 0; k < GLYPH_WIDTH; ++k)
                if (rows[r] & (0x80 >> k)) fill(x + k * scale, y + r * scale, scale, scale, c);
    }

    void text(const Glyphs& f, const std::string& s, int x, int y, Colour c) {
        for (char ch : s) {
            glyph(f, uint8_t(ch), x, y, 1, c);
            x += GLYPH_WIDTH;
        }
    }

    Picture take() { return std::move(pic_); }

private:
    Picture pic_;
};

std::string hex_digits(unsigned v, int digits) {
    static const char d[] = "0123456789ABCDEF";
    std::string s;
    for (int i = digits - 1; i >= 0; --i) s += d[(v >> (4 * i)) & 15];
    return s;
}

// Keyboard geometry: keys in units of one character key plus the gap.
struct Key {
    uint8_t scan;
    int width_quarters;  // key width in quarter units
    const char* name;    // settings keys: the name written on them; character keys: null
};

constexpr int ROWS = 4;
const std::vector<Key>& row_keys(int row) {
    static const std::array<std::vector<Key>, ROWS> rows = [] {
        std::array<std::vector<Key>, ROWS> r;
        r[0].push_back({0x01, 4, "Esc"});
        for (uint8_t s = 0x02; s <= 0x0D; ++s) r[0].push_back({s, 4, nullptr});
        r[0].push_back({0x0E, 8, "Backspace"});
        r[1].push_back({0x0F, 6, "Tab"});
        for (uint8_t s = 0x10; s <= 0x1B; ++s) r[1].push_back({s, 4, nullptr});
        r[1].push_back({0x1C, 6, "Enter"});
        r[2].push_back({0x1D, 7, "Ctrl"});
        for (uint8_t s = 0x1E; s <= 0x29; ++s) r[2].push_back({s, 4, nullptr});
        r[3].push_back({0x2A, 9, "Shift"});
        for (uint8_t s = 0x2B; s <= 0x35; ++s) r[3].push_back({s, 4, nullptr});
        return r;
    }();
    return rows[row];
}

}  // namespace

Picture font_table(const Glyphs& font, const Glyphs& text, const std::string& title) {
    const int t = text.height;
    const int cell_w = GLYPH_WIDTH * SCALE, cell_h = font.height * SCALE;
    const int pitch_x = cell_w + GAP, pitch_y = std::max(cell_h, t) + GAP;
    const int x0 = MARGIN + 2 * GLYPH_WIDTH + 8, y0 = MARGIN + 2 * t + 12;
    Canvas c(x0 + 16 * pitch_x - GAP + MARGIN, y0 + 16 * pitch_y - GAP + MARGIN);
    c.text(text, title, MARGIN, MARGIN, LABEL);
    for (int col = 0; col < 16; ++col)
        c.text(text, hex_digits(col, 1), x0 + col * pitch_x + (cell_w - GLYPH_WIDTH) / 2, MARGIN + t + 8, LABEL);
    for (int row = 0; row < 16; ++row) {
        c.text(text, hex_digits(row * 16, 2), MARGIN, y0 + row * pitch_y, LABEL);
        for (int col = 0; col < 16; ++col) {
            int x = x0 + col * pitch_x, y = y0 + row * pitch_y;
            c.fill(x, y, cell_w, cell_h, CELL);
            c.glyph(font, uint8_t(row * 16 + col), x, y, SCALE, INK);
        }
    }
    return c.take();
}

Picture keyboard(const uint8_t* body, const Glyphs& keys, const Glyphs& text, const std::string& title) {
    const int t = text.height;
    const int glyph_w = GLYPH_WIDTH * SCALE, glyph_h = keys.height * SCALE;
    const int pad = 4;
    // Two glyphs side by side; upper left and lower right overlap by half a glyph in height.
    const int key_w = 2 * glyph_w + 3 * pad, key_h = std::max(glyph_h * 3 / 2, t) + 2 * pad;
    const int unit = key_w + GAP;
    const int x0 = MARGIN, y0 = MARGIN + 2 * t + 16;
    int widest = 0;
    for (int row = 0; row < ROWS; ++row) {
        int quarters = 0;
        for (const Key& k : row_keys(row)) quarters += k.width_quarters;
        widest = std::max(widest, quarters);
    }
    Canvas c(x0 + widest * unit / 4 - GAP + MARGIN, y0 + ROWS * (key_h + GAP) - GAP + MARGIN);
    c.text(text, title, MARGIN, MARGIN, LABEL);
    c.text(text, "upper left: with Shift, lower right: without", MARGIN, MARGIN + t + 4, LABEL);
    for (int row = 0; row < ROWS; ++row) {
        int quarters = 0, y = y0 + row * (key_h + GAP);
        for (const Key& k : row_keys(row)) {
            int x = x0 + quarters * unit / 4, w = k.width_quarters * unit / 4 - GAP;
            quarters += k.width_quarters;
            if (k.name) {
                c.fill(x, y, w, key_h, CELL);
                c.text(text, k.name, x + pad, y + pad, INK);
            } else {
                uint8_t unshifted = body[k.scan - 1], shifted = body[53 + k.scan - 1];
                c.glyph(keys, shifted, x + pad, y + pad, SCALE, INK);
                c.glyph(keys, unshifted, x + w - pad - glyph_w, y + key_h - pad - glyph_h, SCALE, INK);
            }
            c.frame(x, y, w, key_h, INK);
        }
    }
    return c.take();
}

}  // namespace vesktool
