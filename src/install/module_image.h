// The resident module as carried in the transient program's data: what the image builder
// copies into the block behind the signature.
#pragma once
#include <stdint.h>

namespace install {

struct ModuleImage {
    const uint8_t* front;   // code and fixed data from offset 0, with the build stamp
    uint16_t front_size;
    uint16_t stack_size;    // the private stack behind them (not stored)
    const uint8_t* tail;    // the transliteration part: only the full module has it
    uint16_t tail_size;
};

extern const ModuleImage module_image;

// Byte the builder fills the private stack with, so its deepest use can be read back.
constexpr uint8_t STACK_FILL = 0x5A;

}  // namespace install
