// Pictures of library objects for people: a font as the table of its 256 glyphs with the
// codes on the margins, a layout as the keyboard's main block with the characters of both
// shift states on each key.
#pragma once
#include <cstdint>
#include <string>

#include "vesktool/png.h"

namespace vesktool {

// Glyphs of a font object: 256 glyphs of `height` bytes, bit 7 the leftmost pixel.
struct Glyphs {
    uint16_t height;
    const uint8_t* bits;
};

// Colours of the pictures (palette indices): white paper, black ink, grey (216, 216, 216)
// glyph cells and settings keys, dark blue (0, 0, 160) titles and codes.
enum Colour : uint8_t { PAPER = 0, INK = 1, CELL = 2, LABEL = 3 };

// The font table. Every glyph is drawn at twice its size, ink on a grey cell of 16 x 2H
// pixels; the cell of code C has its top left corner at
//   x = 36 + 20 * (C % 16),  y = 2T + 24 + P * (C / 16),  P = max(2H, T) + 4,
// T being the height of `text`, the font of the title (`title`, code page 866, at 12, 12)
// and of the hexadecimal codes: the low digit above each column (at y = T + 20, x = cell
// x + 4), the row's first code as two digits left of each row (at x = 12, y = cell y).
// The picture is 364 pixels wide and 2T + 24 + 16P + 8 high.
Picture font_table(const Glyphs& font, const Glyphs& text, const std::string& title);

// The keyboard: the keys of scan codes 0x01 to 0x35 in four rows (Esc to Backspace, Tab to
// Enter, Ctrl to the "`" key, left Shift to "/"), each character key showing its shifted
// character upper left and its unshifted one lower right, drawn with `keys` (height G) at
// twice its size; the six keys whose places hold the layout settings are grey and carry
// their names. Geometry, T being the height of `text`: keys are 48 pixels per unit apart
// and 48u - 4 wide (1 unit; Backspace 2, Tab and Enter 1.5, Ctrl 1.75, Shift 2.25), K =
// max(3G, T) + 8 high, framed in ink; row r starts at x = 12, y = 2T + 28 + r (K + 4); the
// shifted glyph is drawn at the key's corner + (4, 4), the unshifted one at its right
// bottom corner - (20, 2G + 4). Above the rows: `title` at (12, 12) and a line saying
// which character is which. The picture is 740 pixels wide and 2T + 28 + 4 (K + 4) + 8 high.
// `body` is the 106-byte layout body.
Picture keyboard(const uint8_t* body, const Glyphs& keys, const Glyphs& text, const std::string& title);

}  // namespace vesktool
