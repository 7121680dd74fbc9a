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

// Colours of the pictures (palette indices).
enum Colour : uint8_t { PAPER = 0, INK = 1, CELL = 2, LABEL = 3 };

// The font table. Every glyph is drawn at twice its size, ink on a grey cell of 16 x 2H
// pixels; the cell of code C has its top left corner at
//   x = 36 + 20 * (C % 16),  y = 2T + 24 + P * (C / 16),  P = max(2H, T) + 4,
// T being the height of `text`, the font of the title (`title`, code page 866) and of the
// hexadecimal codes: the low digit above each column, the row's first code left of each row.
// The picture is 364 pixels wide and 2T + 24 + 16P + 8 high.
Picture font_table(const Glyphs& font, const Glyphs& text, const std::string& title);

// The keyboard: the keys of scan codes 0x01 to 0x35 in four rows (Esc to Backspace, Tab to
// Enter, Ctrl to the "`" key, left Shift to "/"), each character key showing its shifted
// character upper left and its unshifted one lower right, drawn with `keys` at twice its
// size; the six keys whose places hold the layout settings are grey and carry their names.
// `body` is the 106-byte layout body; `title` names the layout above the keyboard.
Picture keyboard(const uint8_t* body, const Glyphs& keys, const Glyphs& text, const std::string& title);

}  // namespace vesktool
