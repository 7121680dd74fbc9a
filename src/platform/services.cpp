// BIOS and DOS service wrappers over int_call.
#include "platform/services.h"

namespace svc {

using platform::init_regs;
using platform::int_call;

VideoMode video_get_mode() {
    Regs r;
    init_regs(r);
    r.ah = 0x0F;
    int_call(0x10, r);
    return {r.al, r.ah, r.bh};
}

void video_set_mode(uint8_t mode) {
    Regs r;
    init_regs(r);
    r.ax = mode;
    int_call(0x10, r);
}

static void rom_font(uint8_t al, uint8_t block) {
    Regs r;
    init_regs(r);
    r.ax = uint16_t(0x1100 | al);
    r.bl = block;
    int_call(0x10, r);
}
void video_load_rom_8x14(uint8_t block) { rom_font(0x11, block); }
void video_load_rom_8x8(uint8_t block) { rom_font(0x12, block); }

void video_write_char_attr(uint8_t ch, uint8_t attr, uint8_t page, uint16_t count) {
    Regs r;
    init_regs(r);
    r.ah = 0x09;
    r.al = ch;
    r.bl = attr;
    r.bh = page;
    r.cx = count;
    int_call(0x10, r);
}

void video_teletype(uint8_t ch, uint8_t page) {
    Regs r;
    init_regs(r);
    r.ah = 0x0E;
    r.al = ch;
    r.bh = page;
    int_call(0x10, r);
}

uint8_t video_ega_info_bl() {
    Regs r;
    init_regs(r);
    r.ah = 0x12;
    r.bl = 0x10;
    int_call(0x10, r);
    return r.bl;
}

FarAddr dos_get_vector(uint8_t n) {
    Regs r;
    init_regs(r);
    r.ah = 0x35;
    r.al = n;
    int_call(0x21, r);
    return far_addr(r.es, r.bx);
}

bool dos_file_size(const char* path, uint32_t& size) {
    Regs r;
    init_regs(r);
    r.ax = 0x3D00;  // open, read only
    r.dx = platform::near_off(path);
    int_call(0x21, r);
    if (r.eflags & FLAG_CF) return false;
    uint16_t handle = r.ax;
    init_regs(r);
    r.ax = 0x4202;  // seek to the end: DX:AX = size
    r.bx = handle;
    int_call(0x21, r);
    bool ok = !(r.eflags & FLAG_CF);
    size = (uint32_t(r.dx) << 16) | r.ax;
    init_regs(r);
    r.ah = 0x3E;
    r.bx = handle;
    int_call(0x21, r);
    return ok;
}

}  // namespace svc
