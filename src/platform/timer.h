// The programmable interval timer (8253/8254): channel 2, which the driver's calibration
// counts with.
#pragma once
#include <stdint.h>

#include "platform/platform.h"
#include "platform/port_b.h"

namespace timer {

constexpr uint16_t CHANNEL2 = 0x42, CONTROL = 0x43;

// Control word: channel in bits 6-7, access in bits 4-5 (0 latches the count), mode in bits
// 1-3, bit 0 BCD.
constexpr uint8_t SELECT_CHANNEL2 = 0x80;
constexpr uint8_t ACCESS_LOW_HIGH = 0x30, ACCESS_LATCH = 0x00;
constexpr uint8_t MODE_SQUARE_WAVE = 0x06;  // mode 3
constexpr uint8_t BINARY = 0x00;

// Channel 2 counting down from 65536 (gate on, mode 3, the speaker left as it was).
// Returns port B as it was, for channel2_stop.
inline uint8_t channel2_start() {
    uint8_t saved = port_b::read();
    port_b::write(uint8_t(saved | port_b::TIMER2_GATE));
    platform::outb(CONTROL, SELECT_CHANNEL2 | ACCESS_LOW_HIGH | MODE_SQUARE_WAVE | BINARY);
    platform::outb(CHANNEL2, 0);
    platform::outb(CHANNEL2, 0);
    return saved;
}

// Port B back as it was, and channel 2's count latched and read.
inline uint16_t channel2_stop(uint8_t saved_port_b) {
    port_b::write(saved_port_b);
    platform::outb(CONTROL, SELECT_CHANNEL2 | ACCESS_LATCH);
    uint8_t lo = platform::inb(CHANNEL2);
    uint8_t hi = platform::inb(CHANNEL2);
    return uint16_t(lo | hi << 8);
}

}  // namespace timer
