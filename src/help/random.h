// The random generator shared by the information screens: a 32-bit state in two words.
#pragma once
#include <stdint.h>

namespace help {

struct RandomState {
    uint16_t high, low;
};
constexpr RandomState RANDOM_START = {0x1380, 0xD37D};

// Carries over from screen to screen for the whole run.
extern RandomState random_state;

// Advances the state and returns a number 0 .. n - 1: the new 32-bit state times n / 2^32.
uint16_t next_random(uint16_t n);

}  // namespace help
