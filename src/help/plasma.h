// The plasma cloud of the About and Greetz screens and its 41-entry palette.
#pragma once
#include <stdint.h>

namespace help {

// Character/attribute pairs as cell words (character low, attribute high): entries 0 to 39
// the plasma shades, entry 40 the product tag's letters.
constexpr uint8_t PLASMA_SHADES = 40;
constexpr uint8_t PLASMA_LETTER = 40;
extern const uint16_t plasma_palette[PLASMA_SHADES + 1];

// Fills a grid of 80 x 23 values 0 to 39 by midpoint displacement, using the shared random
// generator.
void build_plasma(uint8_t* grid);

}  // namespace help
