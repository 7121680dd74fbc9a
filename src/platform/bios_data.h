// The BIOS data area at 0040:0000, as far as Vesk reads or writes it.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "platform/platform.h"

namespace bda {

constexpr uint16_t SEGMENT = 0x0040;

struct Area {
    uint8_t unused_00[0x17];
    uint8_t kbd_flags;         // 17: shift and lock state
    uint8_t kbd_flags2;        // 18: keys held (bit 7 Insert)
    uint8_t unused_19;
    uint16_t kbd_head;         // 1A: keyboard buffer head
    uint16_t kbd_tail;         // 1C: keyboard buffer tail
    uint8_t unused_1e[0x2B];
    uint8_t video_mode;        // 49
    uint16_t columns;          // 4A
    uint16_t page_size;        // 4C
    uint16_t page_offset;      // 4E
    uint16_t cursor_pos[8];    // 50: per page, column low, row high
    uint16_t cursor_shape;     // 60
    uint8_t active_page;       // 62
    uint16_t crtc_port;        // 63
    uint8_t unused_65[0x07];
    uint32_t timer_ticks;      // 6C
    uint8_t unused_70[0x14];
    uint8_t rows_minus_one;    // 84
    uint16_t char_height;      // 85 (low byte used)
    uint8_t video_control;     // 87
    uint8_t ega_switches;      // 88
    uint8_t vga_flags;         // 89: bit 0 VGA active, bits 7 and 4 scan lines
    uint8_t unused_8a[0x0C];
    uint8_t kbd_flags3;        // 96: extended keyboard state
    uint8_t kbd_leds;          // 97
} __attribute__((packed));

static_assert(offsetof(Area, kbd_flags) == 0x17);
static_assert(offsetof(Area, kbd_flags2) == 0x18);
static_assert(offsetof(Area, kbd_head) == 0x1A);
static_assert(offsetof(Area, kbd_tail) == 0x1C);
static_assert(offsetof(Area, video_mode) == 0x49);
static_assert(offsetof(Area, columns) == 0x4A);
static_assert(offsetof(Area, page_offset) == 0x4E);
static_assert(offsetof(Area, cursor_pos) == 0x50);
static_assert(offsetof(Area, active_page) == 0x62);
static_assert(offsetof(Area, crtc_port) == 0x63);
static_assert(offsetof(Area, timer_ticks) == 0x6C);
static_assert(offsetof(Area, rows_minus_one) == 0x84);
static_assert(offsetof(Area, char_height) == 0x85);
static_assert(offsetof(Area, video_control) == 0x87);
static_assert(offsetof(Area, ega_switches) == 0x88);
static_assert(offsetof(Area, vga_flags) == 0x89);
static_assert(offsetof(Area, kbd_flags3) == 0x96);
static_assert(offsetof(Area, kbd_leds) == 0x97);

#define VESK_BDA_OFF(field) uint16_t(offsetof(::bda::Area, field))

inline uint8_t read8(uint16_t off) { return platform::peek8(SEGMENT, off); }
inline uint16_t read16(uint16_t off) { return platform::peek16(SEGMENT, off); }
inline void write8(uint16_t off, uint8_t v) { platform::poke8(SEGMENT, off, v); }
inline void write16(uint16_t off, uint16_t v) { platform::poke16(SEGMENT, off, v); }

}  // namespace bda
