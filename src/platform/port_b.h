// System control port B (61h), which the timer's channel 2 and the keyboard share.
#pragma once
#include <stdint.h>

#include "platform/platform.h"

namespace port_b {

constexpr uint16_t PORT = 0x61;
constexpr uint8_t TIMER2_GATE = 0x01;    // channel 2 counts while set
constexpr uint8_t SPEAKER_DATA = 0x02;   // channel 2's output reaches the speaker
constexpr uint8_t KEYBOARD_ACK = 0x80;   // pulsed to take the keyboard's byte (PC/XT style)

inline uint8_t read() { return platform::inb(PORT); }
inline void write(uint8_t v) { platform::outb(PORT, v); }

}  // namespace port_b
