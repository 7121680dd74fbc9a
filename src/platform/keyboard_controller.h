// The keyboard controller as an INT 09h handler meets it: the byte at the data port, then
// the acknowledge that takes it and ends the interrupt.
#pragma once
#include <stdint.h>

#include "platform/interrupt_controller.h"
#include "platform/platform.h"
#include "platform/port_b.h"

namespace keyboard_controller {

constexpr uint16_t DATA = 0x60;

inline uint8_t read_data() { return platform::inb(DATA); }

// Port B's keyboard bit pulsed (the byte is taken), then the end of interrupt.
inline void acknowledge() {
    uint8_t b = port_b::read();
    port_b::write(uint8_t(b | port_b::KEYBOARD_ACK));
    port_b::write(b);
    pic::end_of_interrupt();
}

}  // namespace keyboard_controller
