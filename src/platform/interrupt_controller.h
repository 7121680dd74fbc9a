// The master interrupt controller (8259): the end of a hardware interrupt.
#pragma once
#include <stdint.h>

#include "platform/platform.h"

namespace pic {

constexpr uint16_t COMMAND = 0x20;
constexpr uint8_t END_OF_INTERRUPT = 0x20;  // non-specific

inline void end_of_interrupt() { platform::outb(COMMAND, END_OF_INTERRUPT); }

}  // namespace pic
