// F9 and F10: the recording's indicator in the bottom row and its " Message " notices.
#include "macros/macro_keys.h"

#include "macros/filter.h"
#include "macros/store.h"
#include "platform/vga.h"
#include "ui/screen.h"

namespace macros {

namespace {

using namespace ui;

bool armed;  // F10 reports the end of a recording

constexpr uint8_t INDICATOR_COLOUR = 103, BOTTOM_LINE_COLOUR = 81;
constexpr uint8_t NOTICE_RETRACES = 40;

// Body text at column 2, row 2 in colour 84 (0x54).
WindowDef waiting_notice = {&frame_double, CENTRED, CENTRED, 57, 6,
                            "\xFF Message \0"
                            "\xFF\x02\x02\x54"
                            "You've pressed the MacroStart key. Now you can:\r"
                            "1) Press F10 and exit the macro mode\r"
                            "2) Press any key you want to connect with some\r"
                            "key sequence, then that key sequence followed by F10."};
WindowDef failed_notice = {&frame_double, CENTRED, CENTRED, 35, 3,
                           "\xFF Message \0" "\xFF\x02\x02\x54" "Failed to record Macro Sequence"};
WindowDef recorded_notice = {&frame_double, CENTRED, CENTRED, 30, 3,
                             "\xFF Message \0" "\xFF\x02\x02\x54" "Macro Sequence recorded Ok"};
WindowDef full_notice = {&frame_double, CENTRED, CENTRED, 39, 3,
                         "\xFF Message \0" "\xFF\x02\x02\x54" "Macro store full, recording stopped"};

// The last 7 cells of the bottom row.
void indicator(const char* text, uint8_t colour) {
    hide_mouse();
    uint16_t off = geometry.offset(uint8_t(geometry.columns - 7), uint8_t(geometry.rows - 1));
    for (uint8_t i = 0; i < 7; ++i, off = uint16_t(off + 2)) put_cell(off, uint8_t(text[i]), colour_of(colour));
    show_mouse();
}
void show_indicator() { indicator("<MACRO>", INDICATOR_COLOUR); }
void remove_indicator() { indicator("       ", BOTTOM_LINE_COLOUR); }

void notice_colours() { swap_palette(2, colour::NOTICE_PALETTE, 4); }

void flash(WindowDef& notice) {
    if (!open_window(notice)) return;
    vga::wait_retraces(NOTICE_RETRACES);
    close_window();
}

}  // namespace

void start_macro_key(Panel*, const Event&, EventRecord*) {
    // F9 during a recording starts over in the same place.
    abandon_recording();
    armed = false;
    show_indicator();
    notice_colours();
    bool shown = open_window(waiting_notice);
    uint16_t trigger = read_previous_key();
    if (shown) close_window();
    if (trigger != END_KEY && start_recording(trigger)) {
        armed = true;
    } else {
        remove_indicator();
        flash(trigger == END_KEY ? failed_notice : full_notice);
    }
    notice_colours();
}

void end_macro_key(Panel*, const Event&, EventRecord*) {
    if (!armed) return;
    armed = false;
    remove_indicator();
    notice_colours();
    flash(take_store_full() ? full_notice : recorded_notice);
    notice_colours();
}

}  // namespace macros
