// Shared parts of the information screens.
#include "help/info_screen.h"

#include "platform/bios_data.h"
#include "platform/platform.h"
#include "platform/services.h"
#include "platform/vga.h"
#include "ui/events.h"
#include "ui/screen.h"

namespace help {

alignas(4) uint8_t screen_work[SCREEN_WORK_BYTES];

namespace {
bool released;
}  // namespace

void screen_start() { released = false; }

bool screen_done() {
    ui::MouseCells m = ui::read_mouse();
    bool pressed = m.buttons && released;
    if (!m.buttons) released = true;
    if (svc::key_waiting()) {
        svc::key_read();
        return true;
    }
    if (!pressed) return false;
    while (ui::read_mouse().buttons) {
    }
    return true;
}

uint16_t cell_offset(uint8_t col, uint8_t row) { return ui::geometry.offset(col, row); }

void far_copy(uint16_t dst_seg, uint16_t dst_off, uint16_t src_seg, uint16_t src_off, uint16_t n) {
    far_move(FarPtr::at(dst_seg, dst_off), FarPtr::at(src_seg, src_off), n);
}

void save_screen(uint16_t seg, uint16_t off) {
    far_copy(seg, off, ui::geometry.video_segment, cell_offset(0, 0), SCREEN_BYTES);
}

void restore_screen(uint16_t seg, uint16_t off) {
    far_copy(ui::geometry.video_segment, cell_offset(0, 0), seg, off, SCREEN_BYTES);
}

uint16_t timer_ticks() { return bda::read16(VESK_BDA_OFF(timer_ticks)); }

uint8_t text_length(const char* s) {
    uint8_t n = 0;
    while (s[n]) ++n;
    return n;
}

namespace {
void plane2_copy(uint16_t dst_seg, uint16_t dst_off, uint16_t src_seg, uint16_t src_off, uint16_t n) {
    vga::plane2_open();
    far_copy(dst_seg, dst_off, src_seg, src_off, n);
    vga::plane2_close();
}
}  // namespace

void plane2_to_far(uint16_t seg, uint16_t off, uint16_t plane_off, uint16_t n) {
    plane2_copy(seg, off, vga::PLANE2_SEGMENT, plane_off, n);
}

void far_to_plane2(uint16_t plane_off, uint16_t seg, uint16_t off, uint16_t n) {
    plane2_copy(vga::PLANE2_SEGMENT, plane_off, seg, off, n);
}

uint8_t RomLetters::row(uint8_t ch, uint8_t r) const {
    return ch < 0x80 ? platform::peek8(seg, uint16_t(off + ch * 8 + r)) : 0;
}

RomLetters rom_letters() {
    FarAddr a = svc::video_rom_font(3);
    return {far_seg(a), far_off(a)};
}

}  // namespace help
