// The information screens' random generator.
#include "help/random.h"

namespace help {

RandomState random_state = RANDOM_START;

uint16_t next_random(uint16_t n) {
    uint16_t low = random_state.low, high = random_state.high;
    uint32_t product = uint32_t(low) * 0x4313;
    uint8_t low_byte = uint8_t(low);
    uint16_t mixed = uint16_t(uint8_t((low >> 8) ^ low_byte) << 8 | low_byte);
    uint16_t twice = uint16_t(high << 1);
    uint8_t t = uint8_t(twice);
    uint8_t t_rotated = uint8_t(t << 5 | t >> 3);
    uint16_t new_high = uint16_t((product >> 16) + mixed + high + twice);
    new_high = uint16_t(new_high + (t << 8) + (t_rotated << 8));
    uint32_t new_low = (product & 0xFFFF) + 0x11;
    new_high = uint16_t(new_high + (new_low >> 16));
    random_state = {new_high, uint16_t(new_low)};
    // state x n / 2^32, in 32-bit steps: (high x n + (low x n) / 2^16) / 2^16.
    return uint16_t((uint32_t(new_high) * n + ((uint32_t(uint16_t(new_low)) * n) >> 16)) >> 16);
}

}  // namespace help
