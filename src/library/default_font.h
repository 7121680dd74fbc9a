// The Default Font (the font selector's New entry) and the environment screen font.
#pragma once
#include <stdint.h>

namespace lib {

constexpr uint16_t SCRATCH_GLYPHS_OFFSET = 0x2000;  // in the work region

// Rebuilds the Default Font record at the start of the work region from the video BIOS (the
// help font for 8-line characters), makes the scratch glyph set with the editors' drawing
// glyphs, and loads that into character-generator block 0.
void build_default_font();
// Loads height + 256 glyphs (far, H bytes each) into a character-generator block.
void load_glyph_block(uint16_t seg, uint16_t off, uint8_t height, uint8_t block);

}  // namespace lib
