// The EGA/VGA adapter's registers by name and the accesses the environment makes to them:
// indexed writes, the attribute controller, the DAC, plane 2 and the input status waits.
#pragma once
#include <stdint.h>

#include "platform/bios_data.h"
#include "platform/platform.h"

namespace vga {

// Ports. The indexed units take the register number at the port and its value at port + 1;
// the attribute controller takes both at one port, in turn (a flip-flop that reading the
// input status register resets to "index").
constexpr uint16_t ATTRIBUTE = 0x3C0;
constexpr uint16_t MISC_OUTPUT_WRITE = 0x3C2, MISC_OUTPUT_READ = 0x3CC;
constexpr uint16_t SEQUENCER = 0x3C4;
constexpr uint16_t DAC_WRITE_INDEX = 0x3C8, DAC_DATA = 0x3C9;
constexpr uint16_t GRAPHICS = 0x3CE;
constexpr uint16_t CRTC_MONO = 0x3B4, CRTC_COLOUR = 0x3D4;
constexpr uint16_t STATUS_MONO = 0x3BA, STATUS_COLOUR = 0x3DA;

namespace seq {
constexpr uint8_t CLOCKING_MODE = 0x01, MAP_MASK = 0x02, CHARACTER_MAP = 0x03, MEMORY_MODE = 0x04;
constexpr uint8_t CLOCKING_8_DOT = 0x01;
constexpr uint8_t PLANES_0_1 = 0x03, PLANE_2 = 0x04;  // map mask
// Memory mode: bit 0 text, bit 1 more than 64 KB, bit 2 odd/even addressing off.
constexpr uint8_t MEMORY_TEXT = 0x03, MEMORY_SEQUENTIAL = 0x07;
// Character map select: the glyph block of characters with attribute bit 3 clear and set
// (blocks 0 to 3).
constexpr uint8_t character_map(uint8_t bit3_clear, uint8_t bit3_set) {
    return uint8_t((bit3_clear & 3) | (bit3_set & 3) << 2);
}
}  // namespace seq

namespace gfx {
constexpr uint8_t READ_MAP = 0x04, MODE = 0x05, MISC = 0x06;
constexpr uint8_t MODE_ODD_EVEN = 0x10;
// Miscellaneous: memory map in bits 2-3 (A000 64 KB, B000 32 KB, B800 32 KB), bit 1 the
// odd/even chain of text modes.
constexpr uint8_t MISC_A000 = 0x04, MISC_TEXT_MONO = 0x0A, MISC_TEXT_COLOUR = 0x0E;
}  // namespace gfx

namespace crtc {
constexpr uint8_t MAX_SCAN_LINE = 0x09, CURSOR_START = 0x0A, CURSOR_END = 0x0B;
constexpr uint8_t START_HIGH = 0x0C, START_LOW = 0x0D;
// Maximum scan line: the bits above the cell height (double scan, line compare, blank start).
constexpr uint8_t MAX_SCAN_KEEP = 0xE0;
}  // namespace crtc

namespace attr {
constexpr uint8_t MODE_CONTROL = 0x10, HORIZONTAL_PANNING = 0x13;
// Index bit 5: the palette address source. Clear while the palette is written (the screen
// is blank), set to show the picture again.
constexpr uint8_t PALETTE_SOURCE = 0x20;
constexpr uint8_t MODE_LINE_GRAPHICS = 0x04, MODE_BLINK = 0x08;
}  // namespace attr

// Miscellaneous output: bits 2-3 select the dot clock.
constexpr uint8_t MISC_CLOCK_SELECT = 0x0C;

// Input status register 1: bit 0 display disabled (horizontal or vertical retrace), bit 3
// vertical retrace.
constexpr uint8_t STATUS_BLANK = 0x01, STATUS_RETRACE = 0x08;

// The CRT controller's port as the BIOS keeps it (3B4h monochrome, 3D4h colour).
inline uint16_t crtc_port() { return bda::read16(VESK_BDA_OFF(crtc_port)); }
inline bool monochrome() { return uint8_t(crtc_port()) == uint8_t(CRTC_MONO); }
// 3BAh or 3DAh, beside the CRT controller.
uint16_t input_status_port();
inline uint8_t input_status() { return platform::inb(input_status_port()); }

// Register `index` of the unit at `port` set to `value`.
void write_indexed(uint16_t port, uint8_t index, uint8_t value);
// Register `index` of the unit at `port`: its bits in `keep` kept, `set` added.
void update_indexed(uint16_t port, uint8_t index, uint8_t keep, uint8_t set);
// An attribute controller register; the flip-flop must be at "index" (after a status read).
void write_attribute(uint8_t index, uint8_t value);
// The picture back on after palette writes.
inline void palette_source_on() { platform::outb(ATTRIBUTE, attr::PALETTE_SOURCE); }

inline uint8_t misc_output() { return platform::inb(MISC_OUTPUT_READ); }
inline void set_misc_output(uint8_t v) { platform::outb(MISC_OUTPUT_WRITE, v); }

// DAC entries from `first` on: three components (red, green, blue) per entry.
inline void dac_start(uint8_t first) { platform::outb(DAC_WRITE_INDEX, first); }
inline void dac_put(uint8_t component) { platform::outb(DAC_DATA, component); }

// Plane 2, the character generator, at A000:0000 for reading and writing (64 KB,
// sequential addressing; glyph block n starts at n x 0x4000), and back to text mode.
// Nothing may touch the text buffer between the two.
constexpr uint16_t PLANE2_SEGMENT = 0xA000;
void plane2_open();
void plane2_close();

// Until the input status bits `mask` are all set (or all clear). Every wait gives up after
// 65535 polls, so an adapter without these bits cannot hang the environment.
void wait_status(uint8_t mask, bool set);
// Until a vertical retrace ends (waiting for one to begin first).
void wait_retrace_end();
// Waits for n vertical retraces (the notices' display time: 40 are about 0.6 s).
void wait_retraces(uint8_t n);

}  // namespace vga
