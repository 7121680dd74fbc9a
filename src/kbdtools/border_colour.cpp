// Border colour steps: the one-third bit S and the two-thirds bit P of a component count
// through (S, P) = (0,0), (1,0), (0,1), (1,1).
#include "kbdtools/border_colour.h"

namespace kbdtools {

uint8_t step_component(uint8_t colour, Component c) {
    uint8_t p_bit = uint8_t(1 << uint8_t(c)), s_bit = uint8_t(p_bit << 3);
    uint8_t level = uint8_t(((colour & s_bit) ? 1 : 0) | ((colour & p_bit) ? 2 : 0));
    level = uint8_t((level + 1) & 3);
    colour = uint8_t(colour & ~(s_bit | p_bit));
    if (level & 1) colour |= s_bit;
    if (level & 2) colour |= p_bit;
    return colour;
}

uint8_t step_all(uint8_t colour) {
    colour = step_component(colour, Component::blue);
    colour = step_component(colour, Component::green);
    return step_component(colour, Component::red);
}

namespace {
constexpr char HEX[] = "0123456789ABCDEF";
}  // namespace

void colour_to_hex(uint8_t colour, char out[2]) {
    out[0] = HEX[colour >> 4];
    out[1] = HEX[colour & 0x0F];
}

}  // namespace kbdtools
