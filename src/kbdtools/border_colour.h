// Border colours in the EGA palette layout: bit 0 blue, bit 1 green, bit 2 red at two thirds
// of full intensity, bits 3, 4, 5 the same at one third.
#pragma once
#include <stdint.h>

namespace kbdtools {

enum class Component : uint8_t { blue = 0, green = 1, red = 2 };

// One component one step brighter, back to 0 after full: 0, 1/3, 2/3, full, 0. The other
// bits stay.
uint8_t step_component(uint8_t colour, Component c);
// Blue, then green, then red, each one step.
uint8_t step_all(uint8_t colour);

// Two upper-case hexadecimal digits.
void colour_to_hex(uint8_t colour, char out[2]);

}  // namespace kbdtools
