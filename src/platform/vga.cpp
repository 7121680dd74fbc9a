// The EGA/VGA register accesses: portable code over the platform's port I/O.
#include "platform/vga.h"

namespace vga {

uint16_t input_status_port() { return uint16_t(crtc_port() ^ (CRTC_COLOUR ^ STATUS_COLOUR)); }

void write_indexed(uint16_t port, uint8_t index, uint8_t value) {
    platform::outb(port, index);
    platform::outb(uint16_t(port + 1), value);
}

void update_indexed(uint16_t port, uint8_t index, uint8_t keep, uint8_t set) {
    platform::outb(port, index);
    uint16_t data = uint16_t(port + 1);
    platform::outb(data, uint8_t((platform::inb(data) & keep) | set));
}

void write_attribute(uint8_t index, uint8_t value) {
    platform::outb(ATTRIBUTE, index);
    platform::outb(ATTRIBUTE, value);
}

void plane2_open() {
    platform::irq_disable();
    write_indexed(SEQUENCER, seq::MAP_MASK, seq::PLANE_2);
    write_indexed(SEQUENCER, seq::MEMORY_MODE, seq::MEMORY_SEQUENTIAL);
    write_indexed(GRAPHICS, gfx::MODE, 0);
    write_indexed(GRAPHICS, gfx::MISC, gfx::MISC_A000);
    write_indexed(GRAPHICS, gfx::READ_MAP, 2);
    platform::irq_enable();
}

void plane2_close() {
    bool mono = monochrome();
    platform::irq_disable();
    write_indexed(SEQUENCER, seq::MAP_MASK, seq::PLANES_0_1);
    write_indexed(SEQUENCER, seq::MEMORY_MODE, seq::MEMORY_TEXT);
    write_indexed(GRAPHICS, gfx::MODE, gfx::MODE_ODD_EVEN);
    write_indexed(GRAPHICS, gfx::READ_MAP, 0);
    write_indexed(GRAPHICS, gfx::MISC, mono ? gfx::MISC_TEXT_MONO : gfx::MISC_TEXT_COLOUR);
    platform::irq_enable();
}

void wait_status(uint8_t mask, bool set) {
    uint16_t port = input_status_port();
    for (uint16_t n = 0; n < 0xFFFF && (platform::inb(port) & mask) != (set ? mask : 0); ++n) {
    }
}

void wait_retrace_end() {
    wait_status(STATUS_RETRACE, true);
    wait_status(STATUS_RETRACE, false);
}

void wait_retraces(uint8_t n) {
    for (uint8_t i = 0; i < n; ++i) {
        wait_status(STATUS_RETRACE, false);
        wait_status(STATUS_RETRACE, true);
    }
}

}  // namespace vga
