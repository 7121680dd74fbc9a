// The resident image builder: module, buffers, global hot keys, layouts with their
// translation tables, fonts, assembled into a block from the library and the settings.
#pragma once
#include <stdint.h>

namespace install {

// Builds the image at E:0008 (E = the block's MCB segment; the module's code lands at
// offset 0 of E + 1) and returns its end offset measured from E:0000. Reads the library
// store and the settings block and changes neither.
uint32_t build_resident_image(uint16_t e);

// US key index of an ASCII character 0x21..0x7E: its position in a layout body.
uint8_t us_key_index(uint8_t ch);

// The candidate translation table of a layout body: 94 characters, case pairs, 0.
// Returns its length; `non_blank` counts the characters that are not blanks.
constexpr uint16_t MAX_TABLE = 94 + 2 * 21 + 1;
uint16_t build_translation_table(const uint8_t body[106], uint8_t out[MAX_TABLE], uint8_t& non_blank);

}  // namespace install
