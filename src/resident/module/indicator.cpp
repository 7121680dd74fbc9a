// The state indicator on the text screen, the layout's border colour and LED operation,
// and the LED refresh through a provoked keyboard interrupt.
#include "resident/module/res.h"

namespace res {

namespace {

constexpr uint16_t BDA_SHIFT = 0x17, BDA_COLUMNS = 0x4A, BDA_PAGE_OFFSET = 0x4E;
constexpr uint16_t BDA_CRTC_PORT = 0x63, BDA_ROWS = 0x84, BDA_LEDS = 0x97;
constexpr uint8_t ATTRIBUTE = 0x70;
constexpr uint8_t LOCK_BITS = 0x70;  // Scroll, Num, Caps Lock in 0040:0017
constexpr uint16_t MARK_CELL = uint16_t(ATTRIBUTE << 8 | '[');
// The indicator's cells around the layout's three characters.
const uint8_t FRAME[INDICATOR_CELLS] = {' ', '[', 0, 0, 0, ']', ' '};

// The save area as cells (the state struct is packed; x86 reads unaligned words).
uint16_t* saved_cells() {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(&rs()) + offsetof(ResidentState, indicator_save));
}

uint16_t screen_segment() { return bda8(BDA_CRTC_PORT) == 0xB4 ? 0xB000 : 0xB800; }

uint16_t indicator_offset() {
    uint16_t row = uint16_t(bda16(BDA_COLUMNS) * 2);
    uint16_t off = bda16(BDA_PAGE_OFFSET);
    uint8_t pos = current_record().position;
    if (pos & 1) off = uint16_t(off + row - 2 * INDICATOR_CELLS);
    if (pos & 2) off = uint16_t(off + bda8(BDA_ROWS) * row);
    return off;
}

// Mouse cursor hide (AX = 2) or show (AX = 1), with our hook out of the way of the video
// calls the mouse driver makes (hook_guard counts up and back, as the font load may have
// it on already). Without a mouse vector there is nobody to call.
void mouse(uint8_t function) {
    uint32_t v = get_vector(0x33);
    if (!v) return;
    ResidentState& s = rs();
    ++s.hook_guard;
    res_far_call(v, function, 0);
    --s.hook_guard;
}


bool indicator_applies() {
    ResidentState& s = rs();
    return s.keyboard_part_present && driver_enabled() && s.display_class == uint8_t(DisplayClass::text) &&
           current_record().text[0] != ' ';
}

}  // namespace

// Draws the indicator (saving the cells it covers) or removes it (giving them back, unless
// the program has written over it: its second cell is no longer our "[").
void indicator(bool draw) {
    if ((res_video_depth & VIDEO_CALLS) || !indicator_applies()) return;
    uint16_t seg = screen_segment(), off = indicator_offset();
    if (!draw && far16(seg, uint16_t(off + 2)) != MARK_CELL) return;
    uint16_t* save = saved_cells();
    // Drawing puts the indicator's cells in the save area first; either way the save area
    // and the screen then trade places.
    if (draw) {
        const uint8_t* text = current_record().text - 2;
        for (uint8_t i = 0; i < INDICATOR_CELLS; ++i) {
            uint8_t c = FRAME[i];
            if (!c) c = text[i];
            save[i] = uint16_t(ATTRIBUTE << 8 | c);
        }
    }
    mouse(2);
    for (uint8_t i = 0; i < INDICATOR_CELLS; ++i, off = uint16_t(off + 2)) save[i] = swap_far16(seg, off, save[i]);
    mouse(1);
}

// Out of line: shorter to call than indicator() with its argument.
__attribute__((noinline)) void indicator_remove() { indicator(false); }
__attribute__((noinline)) void indicator_draw() { indicator(true); }

// INT 10h AX=1001h, the overscan register: out of line, shorter to call.
__attribute__((noinline)) void set_border(uint8_t colour) { res_video_call_bx(0x1001, uint16_t(colour << 8)); }

void apply_settings() {
    ResidentState& s = rs();
    if (!s.keyboard_part_present) return;
    const LayoutRecord& rec = current_record();
    uint8_t colour = rec.border_flag & 1 ? rec.border_colour : s.remembered_border;
    indicator_remove();
    set_border(colour);
    indicator_draw();
    // The operation and its mask, next to each other in both: one word.
    static_assert(offsetof(ResidentState, led_mask) == offsetof(ResidentState, led_operation) + 1);
    static_assert(offsetof(LayoutRecord, led_mask) == offsetof(LayoutRecord, led_operation) + 1);
    __builtin_memcpy(&s.led_operation, &rec.led_operation, 2);
    s.led_refresh_pending = 1;
}

void led_refresh() {
    // A controller that never took the echo command would not take the BIOS's LED command
    // either, and the provoked INT 09h would hand the BIOS the byte still in port 60h (the
    // key being handled) instead of the echo's answer: the refresh is given up.
    if (keyboard_echo()) {
        // All three recorded LED states differ from the lock states, so the BIOS sends them.
        set_bda8(BDA_LEDS, uint8_t(((bda8(BDA_SHIFT) ^ 0x70) >> 4) & 7));
        res_hand_to_bios();
    }
    led_restore();
}

void led_restore() {
    ResidentState& s = rs();
    if (s.led_substitution != uint8_t(LedSubstitution::armed)) return;
    // Only the lock bits go back: a Shift, Ctrl or Alt the BIOS has released or pressed
    // since the substitution was armed (a hot key passed on directly) stays as it is now.
    set_bda8(BDA_SHIFT, uint8_t((bda8(BDA_SHIFT) & ~LOCK_BITS) | (s.led_saved_shift & LOCK_BITS)));
    s.led_substitution = uint8_t(LedSubstitution::idle);
    set_bda8(BDA_LEDS, uint8_t((s.led_saved_shift >> 4) & 7));
}

}  // namespace res
