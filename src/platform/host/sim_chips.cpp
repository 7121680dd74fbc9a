// The simulated PC's chip register file.
#include "platform/host/sim_chips.h"

#include <cstring>

namespace sim {

void Chips::reset() { std::memset(this, 0, sizeof *this); }

void Chips::write(uint16_t port, uint8_t v) {
    switch (port) {
    case 0x3C4: sequencer_index = v; break;
    case 0x3C5: sequencer[sequencer_index & 7] = v; break;
    case 0x3CE: graphics_index = v; break;
    case 0x3CF: graphics[graphics_index & 15] = v; break;
    case 0x3B4: case 0x3D4: crtc_index = v; break;
    case 0x3B5: case 0x3D5: crtc[crtc_index & 31] = v; break;
    case 0x3C0:
        if (attribute_data_next) attribute[attribute_index & 31] = v;
        else attribute_index = v;
        attribute_data_next = !attribute_data_next;
        break;
    case 0x3C2: misc_output = v; break;
    case 0x3C8: dac_entry = v; dac_component = 0; break;
    case 0x3C9:
        dac[dac_entry][dac_component] = v;
        if (++dac_component == 3) {
            dac_component = 0;
            ++dac_entry;
        }
        break;
    case 0x43:
        timer_control = v;
        if ((v & 0xC0) == 0x80 && (v & 0x30) != 0) channel2_high_next = false;
        break;
    case 0x42:
        channel2_reload = channel2_high_next ? uint16_t((channel2_reload & 0xFF) | v << 8) : uint16_t((channel2_reload & 0xFF00) | v);
        channel2_high_next = !channel2_high_next;
        break;
    case 0x61: port_b = v; break;
    case 0x20:
        if (v == 0x20) {
            ++end_of_interrupts;
            in_service = uint8_t(in_service & (in_service - 1));
        }
        if (v == 0x0A || v == 0x0B) read_in_service = v == 0x0B;
        break;
    default: break;
    }
}

void Chips::read(uint16_t port) {
    if (port == 0x3BA || port == 0x3DA) attribute_data_next = false;
}

bool Chips::value(uint16_t port, uint8_t& v) const {
    if (port != 0x20) return false;
    v = read_in_service ? in_service : 0;
    return true;
}

}  // namespace sim
