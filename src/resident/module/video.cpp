// The video hook: installation check, font reload after mode sets and ROM font loads,
// Select Font and Enable/Disable.
#include "resident/module/res.h"

namespace res {

namespace {

constexpr uint16_t BDA_MODE = 0x49, BDA_HEIGHT = 0x85, BDA_VIDEO_CONTROL = 0x87;
constexpr uint8_t VECTOR_GRAPHICS_FONT = 0x43, VECTOR_GRAPHICS_HIGH = 0x1F;

// The font load's INT 10h function, AL of AH=11h: 10h (the glyphs, and the CRTC recalculated
// for the font's height) right after a mode set or a ROM font load, which res_video_after
// asks for here; otherwise 00h, the glyphs alone, which leaves the text mode of a running
// program (80x30, 80x60, its own CRTC values) as it is.
uint8_t load_function;

// INT 10h AH=0Fh: AL = the mode, BH = the page (bits 16-31: BX). Out of line, shorter to call.
__attribute__((noinline)) uint32_t read_mode() { return res_video_call_ax(ax16(0x0F00)); }

bool text_display() { return rs().display_class == uint8_t(DisplayClass::text); }

// The font entry of height h chosen by `font_choice` (0 = none). A choice past the fonts of
// that height wraps to the first of them.
uint16_t find_font(uint8_t h) {
    ResidentState& s = rs();
    uint16_t list = s.font_list;
    uint16_t count = near16(list);
    uint16_t first = 0;
    uint8_t n = 0;
    for (uint16_t e = uint16_t(list + 2); count; --count, e = uint16_t(e + sizeof(FontEntry))) {
        if (near_ref<FontEntry>(e).height != h) continue;
        if (!first) first = e;
        if (n == s.font_choice) return e;
        ++n;
    }
    if (first) s.font_choice = 0;
    return first;
}

// Modes 0-3 and 7 are text, 4-6 and 8-11h graphics; from 12h up (VESA included) the
// graphics controller's miscellaneous register tells (bit 0 = graphics). An EGA (VGA
// active, bit 0 of 0040:0089, clear) cannot read that register back: there the modes from
// 12h up, an extension BIOS's, count as graphics.
DisplayClass classify_mode() {
    uint8_t mode = uint8_t(read_mode()) & 0x7F;
    bool graphics;
    if (mode <= 3 || mode == 7)
        graphics = false;
    else if (mode < 0x12 || !vga_active())
        graphics = true;
    else
        graphics = in_indexed(0x3CE, 6) & 1;
    return graphics ? DisplayClass::graphics : DisplayClass::text;
}

// AH = 11h requests after which the driver's font goes back in: the ROM text fonts
// (AL = 01h, 02h, 04h, 11h, 12h, 14h), the graphics font requests 21h, 22h, 24h and the
// unassigned 31h, 32h, 34h.
bool reloads_font(uint8_t al) {
    uint8_t low = al & 0x0F;
    return al < 0x40 && (low == 1 || low == 2 || low == 4);
}

}  // namespace

void font_load() {
    ResidentState& s = rs();
    ++s.hook_guard;
    uint8_t h = bda8(BDA_HEIGHT);
    uint16_t e = find_font(h);
    if (e) {
        uint32_t glyphs = near_ref<FontEntry>(e).glyphs;
        if (text_display()) {
            uint16_t shape = uint16_t((res_video_call_ax(ax16(0x0300)), res_video_cx_dx));
            indicator_remove();
            res_video_es_bp = glyphs;
            res_video_call(uint32_t(0x1100 | load_function), uint16_t(h << 8), 256);
            indicator_draw();
            res_cursor_shape(shape);
        }
        set_vector(VECTOR_GRAPHICS_FONT, glyphs);
        uint8_t choice = s.font_choice;
        uint16_t e8 = find_font(8);
        s.font_choice = choice;
        // Characters 128-255 of the 8-line font: 1,024 bytes on, i.e. 40h paragraphs.
        if (e8) set_vector(VECTOR_GRAPHICS_HIGH, near_ref<FontEntry>(e8).glyphs + 0x00400000);
    }
    load_function = 0x00;
    --s.hook_guard;
}

void select_font() {
    if (!driver_enabled()) return;
    ++rs().font_choice;
    font_load();
}

namespace {

// The screen as the driver's state has it: Enabled, its font and the layout's settings;
// Disabled, the BIOS font and the border colour the program set.
void show_state() {
    ResidentState& s = rs();
    uint8_t height = bda8(BDA_HEIGHT);
    if (driver_enabled()) {
        font_load();
        apply_settings();
        return;
    }
    if (text_display()) {
        // The BIOS font back without clearing the screen: the same mode again with bit 7.
        uint16_t page = uint16_t(read_mode() >> 16) & 0xFF00;
        res_video_call_bx(ax16(0x0300), page);
        uint32_t cursor = res_video_cx_dx;
        res_video_call_ax(bda8(BDA_MODE) | 0x80);
        set_bda8(BDA_VIDEO_CONTROL, bda8(BDA_VIDEO_CONTROL) & 0x7F);
        if (height <= 14) res_video_call_ax(height == 14 ? ax16(0x1111) : ax16(0x1112));
        res_cursor_shape(uint16_t(cursor));
        res_video_call_bx(0x0200 | (cursor & 0xFFFF0000), page);
    }
    set_border(s.remembered_border);
}

}  // namespace

void toggle_driver() {
    ResidentState& s = rs();
    if (s.driver_state == uint8_t(DriverState::Detached)) return;
    indicator_remove();
    // Disabled (0) and Enabled (1) trade places.
    static_assert(uint8_t(DriverState::Disabled) == 0 && uint8_t(DriverState::Enabled) == 1);
    s.driver_state ^= 1;
    indicator_draw();
    // Disabled's LED settings (none); Enable's apply_settings puts the layout's in.
    s.led_operation = LED_CLEAR_BITS;
    s.led_mask = 0xFF;
    show_state();
    led_refresh();
}

// A program's video call (ANSWERED: the stub returns BX = our segment). Intercepted
// calls have the indicator removed before the stub passes them on and drawn again after
// (res_video_after).
uint8_t res_video_entry(uint16_t ax, uint16_t bx) {
    ResidentState& s = rs();
    if (s.hook_guard) return PASS_ON;
    if (ax == CHECK_AX && s.answers_check) return ANSWERED;
    if (s.driver_state == uint8_t(DriverState::Detached)) return PASS_ON;
    if (!driver_enabled()) return CALL_PLAIN;
    indicator_remove();
    if (ax >> 8 == 0x00 || ax == 0x4F02) return CALL_MODE_SET;
    if (ax == 0x1001) s.remembered_border = uint8_t(bx >> 8);
    return ax >> 8 == 0x11 && reloads_font(uint8_t(ax)) ? CALL_ROM_FONT : CALL_UPKEEP;
}

namespace {

void after_call(uint8_t answer) {
    ResidentState& s = rs();
    if (answer == CALL_PLAIN) return;
    if (answer == CALL_MODE_SET) s.display_class = uint8_t(classify_mode());
    indicator_draw();
    if (answer == CALL_UPKEEP) return;
    // A mode set or ROM font load has given the border colour 0; a layout without its own
    // border colour must not bring back the one the program set before.
    s.remembered_border = 0;
    if (answer == CALL_MODE_SET) apply_settings();
    load_function = 0x10;
    font_load();
}

}  // namespace

// When the outermost of the program's calls has come back and calls of ours were left out
// meanwhile (a layout switch, Select Font or Enable/Disable from the keyboard interrupt,
// the steps after a mode set the BIOS made itself), the screen is brought in line with the
// driver's state as it is now.
void res_video_after(uint8_t answer) {
    after_call(answer);
    if (res_video_depth != VIDEO_DEFERRED) return;
    res_video_depth = 0;
    show_state();
}

uint8_t res_operation_entry(uint8_t entry_end) {
    constexpr uint8_t CALL = 3;  // the table entry's call
    switch (entry_end) {
        case uint8_t(Entry::QueryDriverOff) + CALL: return rs().keyboard_part_present && driver_enabled() ? 3 : 2;
        case uint8_t(Entry::ToggleDriver) + CALL: toggle_driver(); break;
        case uint8_t(Entry::RefreshLeds) + CALL: led_refresh(); break;
        default: font_load(); break;
    }
    return 3;
}

}  // namespace res
