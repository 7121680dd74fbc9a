// The state indicator on the text screen, the layout's border colour and LED operation,
// and the LED refresh through a provoked keyboard interrupt.
#include "resident/module/res.h"

namespace res {

namespace {

constexpr uint16_t BDA_SHIFT = 0x17, BDA_COLUMNS = 0x4A, BDA_PAGE_OFFSET = 0x4E;
constexpr uint16_t BDA_CRTC_PORT = 0x63, BDA_ROWS = 0x84, BDA_LEDS = 0x97;
constexpr uint8_t ATTRIBUTE = 0x70;
constexpr uint16_t MARK_CELL = uint16_t(ATTRIBUTE << 8 | '[');

// The save area as cells (the state struct is packed; x86 reads unaligned words).
uint16_t* saved_cells() {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(&rs()) + offsetof(ResidentState, indicator_save));
}

uint8_t record8(uint16_t field) { return far8(current_record(), field); }

uint16_t screen_segment() { return bda8(BDA_CRTC_PORT) == 0xB4 ? 0xB000 : 0xB800; }

uint16_t indicator_offset() {
    uint16_t row = uint16_t(bda16(BDA_COLUMNS) * 2);
    uint16_t off = bda16(BDA_PAGE_OFFSET);
    uint8_t pos = record8(offsetof(LayoutRecord, position));
    if (pos & 1) off = uint16_t(off + row - 2 * INDICATOR_CELLS);
    if (pos & 2) off = uint16_t(off + bda8(BDA_ROWS) * row);
    return off;
}

// Mouse cursor hide (AX = 2) or show (AX = 1), with our hook out of the way of the video
// calls the mouse driver makes. Without a mouse vector there is nobody to call.
void mouse(uint8_t function) {
    uint32_t v = get_vector(0x33);
    if (!v) return;
    ResidentState& s = rs();
    uint8_t guard = s.hook_guard;
    s.hook_guard = 1;
    Regs r;
    init_regs(r);
    r.al = function;
    call_far_int(v, r);
    s.hook_guard = guard;
}

// Sends the keyboard's echo command and waits for its answer, at most 65,536 reads.
void keyboard_echo() {
    out8(0x60, 0xEE);
    uint16_t n = 0;
    do {
        if (in8(0x60) == 0xEE) return;
    } while (--n);
}

}  // namespace

uint32_t current_record() { return near_ref<uint32_t>(rs().current_slot); }

bool indicator_applies() {
    ResidentState& s = rs();
    return s.keyboard_part_present && driver_enabled() && s.display_class == uint8_t(DisplayClass::text) &&
           record8(offsetof(LayoutRecord, text)) != ' ';
}

void indicator_draw() {
    if (!indicator_applies()) return;
    uint16_t seg = screen_segment(), off = indicator_offset();
    uint16_t* save = saved_cells();
    mouse(2);
    for (uint16_t i = 0; i < INDICATOR_CELLS; ++i) save[i] = far16(seg, uint16_t(off + 2 * i));
    static const uint8_t frame[INDICATOR_CELLS] = {' ', '[', 0, 0, 0, ']', ' '};
    for (uint16_t i = 0; i < INDICATOR_CELLS; ++i) {
        uint8_t ch = frame[i];
        if (!ch) ch = record8(uint16_t(offsetof(LayoutRecord, text) + i - 2));
        set_far16(seg, uint16_t(off + 2 * i), uint16_t(ATTRIBUTE << 8 | ch));
    }
    mouse(1);
}

void indicator_remove() {
    if (!indicator_applies()) return;
    uint16_t seg = screen_segment(), off = indicator_offset();
    // A program that wrote over the indicator keeps its output.
    if (far16(seg, uint16_t(off + 2)) != MARK_CELL) return;
    const uint16_t* save = saved_cells();
    mouse(2);
    for (uint16_t i = 0; i < INDICATOR_CELLS; ++i) set_far16(seg, uint16_t(off + 2 * i), save[i]);
    mouse(1);
}

void apply_settings() {
    ResidentState& s = rs();
    if (!s.keyboard_part_present) return;
    Regs r;
    init_regs(r);
    r.ax = 0x1001;
    r.bh = record8(offsetof(LayoutRecord, border_flag)) & 1 ? record8(offsetof(LayoutRecord, border_colour))
                                                             : s.remembered_border;
    video_with_upkeep(r);
    s.led_operation = record8(offsetof(LayoutRecord, led_operation));
    s.led_mask = record8(offsetof(LayoutRecord, led_mask));
    s.led_refresh_pending = 1;
}

void led_refresh() {
    ResidentState& s = rs();
    keyboard_echo();
    // All three recorded LED states differ from the lock states, so the BIOS sends them.
    set_bda8(BDA_LEDS, uint8_t(((bda8(BDA_SHIFT) ^ 0x70) >> 4) & 7));
    // The provoked INT 09h goes to our hook only, not to handlers installed after us.
    uint32_t kept = get_vector(9);
    uint32_t hook = uint32_t(self_segment()) << 16 | uint16_t(Entry::keyboard_hook);
    set_vector(9, hook);
    s.led_bypass = 1;
    Regs r;
    init_regs(r);
    call_far_int(hook, r);
    s.led_bypass = 0;
    set_vector(9, kept);
    led_restore();
}

void led_restore() {
    ResidentState& s = rs();
    if (s.led_substitution != uint8_t(LedSubstitution::armed)) return;
    set_bda8(BDA_SHIFT, s.led_saved_shift);
    s.led_substitution = uint8_t(LedSubstitution::idle);
    set_bda8(BDA_LEDS, uint8_t((s.led_saved_shift >> 4) & 7));
}

}  // namespace res
