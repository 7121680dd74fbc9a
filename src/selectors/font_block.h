// The font selector's block operations on the marked glyphs of a font: Copy and Cut into the
// block clipboard, PstOvr and Paste back at the current character, and Clear block. Each
// clears the marks when it has run.
#pragma once
#include <stdint.h>

namespace selectors {

// Copy (cut false) or Cut the marked glyphs of font `index` (the Default Font on the New
// entry) into a new block clipboard, replacing any earlier one. False when the store cannot
// take the clipboard: then nothing has changed.
bool block_take(uint8_t index, bool cut);
// PstOvr (insert false) overwrites codes k onward with the clipboard's glyphs; Paste first
// moves glyphs k onward up to make room, losing those pushed past 255.
void block_put(uint8_t index, uint8_t k, bool insert);
// Every marked glyph becomes all zero rows.
void clear_block(uint8_t index);

}  // namespace selectors
