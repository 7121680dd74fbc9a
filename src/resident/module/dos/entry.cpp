// C++ side of the entry stubs (entry.asm): each gets the caller's registers as a Regs
// record and returns how to leave: 0 IRET, 1 through the previous video handler, 2/3 RETF
// with the zero flag set/clear.
#include "resident/module/res.h"

extern "C" {
uint8_t res_video_entry(Regs* r) { return res::video_dispatch(*r); }
uint8_t res_keyboard_entry(Regs*) {
    res::keyboard_interrupt();
    return 0;
}
uint8_t res_query_entry(Regs*) { return res::rs().keyboard_part_present && res::driver_enabled() ? 3 : 2; }
uint8_t res_toggle_entry(Regs*) {
    res::toggle_driver();
    return 3;
}
uint8_t res_leds_entry(Regs*) {
    res::led_refresh();
    return 3;
}
uint8_t res_reload_entry(Regs*) {
    res::font_load();
    return 3;
}
}
