// The simulated PC's register file of the chips the platform programs: every port write
// decoded into the register it reaches, so host tests can ask for a register's last value.
#pragma once
#include <cstdint>

namespace sim {

struct Chips {
    // Video adapter: the indexed units, the attribute controller with its flip-flop, the
    // miscellaneous output and the DAC (entry, component).
    uint8_t sequencer[8], graphics[16], crtc[32], attribute[32];
    uint8_t sequencer_index, graphics_index, crtc_index, attribute_index;
    bool attribute_data_next;
    uint8_t misc_output;
    uint8_t dac[256][3];
    uint8_t dac_entry, dac_component;
    // Timer: the last control word and channel 2's reload value (low byte, then high).
    uint8_t timer_control;
    uint16_t channel2_reload;
    bool channel2_high_next;
    // System control port B and the interrupt controller's end-of-interrupt commands.
    uint8_t port_b;
    unsigned end_of_interrupts;
    // The interrupt controller's in-service register (bit n: IRQ n): a non-specific end of
    // interrupt clears its lowest set bit (the highest priority). OCW3 0Bh makes port 20h
    // read it, 0Ah the request register again (0 here).
    uint8_t in_service;
    bool read_in_service;

    void reset();
    void write(uint16_t port, uint8_t v);
    // A read's side effect: the input status register resets the attribute flip-flop.
    void read(uint16_t port);
    // The value of a register the file models (port 20h); false for the ports it does not.
    bool value(uint16_t port, uint8_t& v) const;
};

}  // namespace sim
