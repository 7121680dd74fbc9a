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

void dos_set_vector(uint8_t n, FarAddr a) {
    Regs r;
    init_regs(r);
    r.ah = 0x25;
    r.al = n;
    r.ds = far_seg(a);
    r.dx = far_off(a);
    int_call(0x21, r);
}

uint16_t dos_first_mcb() {
    Regs r;
    init_regs(r);
    r.ah = 0x52;
    int_call(0x21, r);
    return platform::peek16(r.es, uint16_t(r.bx - 2));
}

static void multiplex(uint16_t ax) {
    Regs r;
    init_regs(r);
    r.ax = ax;
    int_call(0x2F, r);
}
void multiplex_begin_critical() { multiplex(0x1681); }
void multiplex_end_critical() { multiplex(0x1682); }

void kbd_set_typematic(uint8_t rate, uint8_t delay) {
    Regs r;
    init_regs(r);
    r.ax = 0x0305;
    r.bl = rate;
    r.bh = delay;
    int_call(0x16, r);
}

bool dos_country_table(uint8_t id, FarAddr& table) {
    uint8_t reply[5] = {};
    Regs r;
    init_regs(r);
    r.ah = 0x65;
    r.al = id;
    r.bx = 0xFFFF;
    r.dx = 0xFFFF;
    r.cx = sizeof reply;
    r.di = platform::near_off(reply);
    int_call(0x21, r);
    if (r.eflags & FLAG_CF) return false;
    table = far_addr(uint16_t(reply[3] | reply[4] << 8), uint16_t(reply[1] | reply[2] << 8));
    return true;
}

Allocation dos_allocate(uint16_t paras) {
    Regs r;
    init_regs(r);
    r.ah = 0x48;
    r.bx = paras;
    int_call(0x21, r);
    if (r.eflags & FLAG_CF) return {false, 0, r.bx};
    return {true, r.ax, 0};
}

void dos_free(uint16_t segment) {
    Regs r;
    init_regs(r);
    r.ah = 0x49;
    r.es = segment;
    int_call(0x21, r);
}

bool dos_resize(uint16_t segment, uint16_t paras) {
    Regs r;
    init_regs(r);
    r.ah = 0x4A;
    r.es = segment;
    r.bx = paras;
    int_call(0x21, r);
    return !(r.eflags & FLAG_CF);
}

static Regs dos_58(uint8_t al, uint16_t bx) {
    Regs r;
    init_regs(r);
    r.ax = uint16_t(0x5800 | al);
    r.bx = bx;
    int_call(0x21, r);
    return r;
}
uint16_t dos_get_strategy() { return dos_58(0x00, 0).ax; }
void dos_set_strategy(uint16_t strategy) { dos_58(0x01, strategy); }
bool dos_get_umb_link(bool& linked) {
    Regs r = dos_58(0x02, 0);
    linked = r.al == 1;
    return !(r.eflags & FLAG_CF);
}
bool dos_set_umb_link(bool linked) { return !(dos_58(0x03, linked ? 1 : 0).eflags & FLAG_CF); }

void dos_set_psp(uint16_t segment) {
    Regs r;
    init_regs(r);
    r.ah = 0x50;
    r.bx = segment;
    int_call(0x21, r);
}

bool dos_file_size(const char* path, uint32_t& size) {
    DosResult file = dos_open_read(path);
    if (!file.ok) return false;
    Regs r;
    init_regs(r);
    r.ax = 0x4202;  // seek to the end: DX:AX = size
    r.bx = file.value;
    int_call(0x21, r);
    bool ok = !(r.eflags & FLAG_CF);
    size = (uint32_t(r.dx) << 16) | r.ax;
    dos_close(file.value);
    return ok;
}

}  // namespace svc

namespace svc {

void video_set_cursor(uint8_t page, uint8_t col, uint8_t row) {
    Regs r;
    init_regs(r);
    r.ah = 0x02;
    r.bh = page;
    r.dh = row;
    r.dl = col;
    int_call(0x10, r);
}

static void mouse_call(Regs& r) {
    // An empty vector would send the far call to 0000:0000.
    if (platform::peek32(0, 0x33 * 4) == 0) return;
    int_call(0x33, r);
}

bool mouse_reset() {
    Regs r;
    init_regs(r);
    r.ax = 0x0000;
    mouse_call(r);
    return r.ax == 0xFFFF;
}

void mouse_show() {
    Regs r;
    init_regs(r);
    r.ax = 0x0001;
    mouse_call(r);
}

void mouse_hide() {
    Regs r;
    init_regs(r);
    r.ax = 0x0002;
    mouse_call(r);
}

MouseState mouse_read() {
    Regs r;
    init_regs(r);
    r.ax = 0x0003;
    mouse_call(r);
    return {r.bx, r.cx, r.dx};
}

void mouse_set_position(uint16_t x, uint16_t y) {
    Regs r;
    init_regs(r);
    r.ax = 0x0004;
    r.cx = x;
    r.dx = y;
    mouse_call(r);
}

bool key_waiting() {
    Regs r;
    init_regs(r);
    r.ah = 0x01;
    r.eflags |= FLAG_ZF;  // a BIOS that does nothing reports no key
    int_call(0x16, r);
    return !(r.eflags & FLAG_ZF);
}

uint16_t key_read() {
    Regs r;
    init_regs(r);
    r.ah = 0x00;
    int_call(0x16, r);
    return r.ax;
}

}  // namespace svc

namespace svc {

FarAddr video_rom_font(uint8_t which) {
    Regs r;
    init_regs(r);
    r.ax = 0x1130;
    r.bh = which;
    int_call(0x10, r);
    return far_addr(r.es, r.bp);
}

DosResult dos_create(const char* path) {
    Regs r;
    init_regs(r);
    r.ah = 0x3C;
    r.cx = 0;
    r.dx = platform::near_off(path);
    int_call(0x21, r);
    return {!(r.eflags & FLAG_CF), r.ax};
}

DosResult dos_write_far(uint16_t handle, uint16_t seg, uint16_t off, uint16_t count) {
    Regs r;
    init_regs(r);
    r.ah = 0x40;
    r.bx = handle;
    r.cx = count;
    r.ds = seg;
    r.dx = off;
    int_call(0x21, r);
    return {!(r.eflags & FLAG_CF), r.ax};
}

DosResult dos_write(uint16_t handle, const void* data, uint16_t count) {
    Regs r;
    init_regs(r);
    r.ah = 0x40;
    r.bx = handle;
    r.cx = count;
    r.dx = platform::near_off(data);
    int_call(0x21, r);
    return {!(r.eflags & FLAG_CF), r.ax};
}

bool dos_close(uint16_t handle) {
    Regs r;
    init_regs(r);
    r.ah = 0x3E;
    r.bx = handle;
    int_call(0x21, r);
    return !(r.eflags & FLAG_CF);
}

bool dos_delete(const char* path) {
    Regs r;
    init_regs(r);
    r.ah = 0x41;
    r.dx = platform::near_off(path);
    int_call(0x21, r);
    return !(r.eflags & FLAG_CF);
}

bool dos_rename(const char* from, const char* to) {
    Regs r;
    init_regs(r);
    r.ah = 0x56;
    r.dx = platform::near_off(from);
    r.di = platform::near_off(to);
    int_call(0x21, r);
    return !(r.eflags & FLAG_CF);
}

}  // namespace svc

namespace svc {

DosResult dos_open_read(const char* path) {
    Regs r;
    init_regs(r);
    r.ax = 0x3D00;
    r.dx = platform::near_off(path);
    int_call(0x21, r);
    return {!(r.eflags & FLAG_CF), r.ax};
}

DosResult dos_read_far(uint16_t handle, uint16_t seg, uint16_t off, uint16_t count) {
    Regs r;
    init_regs(r);
    r.ah = 0x3F;
    r.bx = handle;
    r.cx = count;
    r.ds = seg;
    r.dx = off;
    int_call(0x21, r);
    return {!(r.eflags & FLAG_CF), r.ax};
}

}  // namespace svc
