// BIOS and DOS service wrappers over int_call.
#include "platform/services.h"

namespace svc {

using platform::int_call;

namespace {

// A call record with AX preset (AH the function, AL its subfunction) and carry preset.
Regs regs(uint16_t ax) {
    Regs r;
    platform::init_regs(r);
    r.ax = ax;
    return r;
}

bool carry_clear(const Regs& r) { return !(r.eflags & FLAG_CF); }

// INT 21h: success and AX.
DosResult dos(Regs& r) {
    int_call(0x21, r);
    return {carry_clear(r), r.ax};
}

bool dos_ok(Regs& r) { return dos(r).ok; }

// INT 21h AH=3Fh/40h between a handle and seg:off.
DosResult dos_transfer(uint8_t ah, uint16_t handle, uint16_t seg, uint16_t off, uint16_t count) {
    Regs r = regs(uint16_t(ah << 8));
    r.bx = handle;
    r.cx = count;
    r.ds = seg;
    r.dx = off;
    return dos(r);
}

void rom_font(uint8_t al, uint8_t block) {
    Regs r = regs(uint16_t(0x1100 | al));
    r.bl = block;
    int_call(0x10, r);
}

void multiplex(uint16_t ax) {
    Regs r = regs(ax);
    int_call(0x2F, r);
}

Regs dos_58(uint8_t al, uint16_t bx) {
    Regs r = regs(uint16_t(0x5800 | al));
    r.bx = bx;
    int_call(0x21, r);
    return r;
}

void mouse_call(Regs& r) {
    // An empty vector would send the far call to 0000:0000.
    if (platform::peek32(0, 0x33 * 4) == 0) return;
    int_call(0x33, r);
}

}  // namespace

// --- video -------------------------------------------------------------------------

VideoMode video_get_mode() {
    Regs r = regs(0x0F00);
    int_call(0x10, r);
    return {r.al, r.ah, r.bh};
}

void video_set_mode(uint8_t mode) {
    Regs r = regs(mode);
    int_call(0x10, r);
}

void video_load_rom_8x14(uint8_t block) { rom_font(0x11, block); }
void video_load_rom_8x8(uint8_t block) { rom_font(0x12, block); }

void video_write_char_attr(uint8_t ch, uint8_t attr, uint8_t page, uint16_t count) {
    Regs r = regs(uint16_t(0x0900 | ch));
    r.bl = attr;
    r.bh = page;
    r.cx = count;
    int_call(0x10, r);
}

void video_teletype(uint8_t ch, uint8_t page) {
    Regs r = regs(uint16_t(0x0E00 | ch));
    r.bh = page;
    int_call(0x10, r);
}

void video_set_border(uint8_t colour) {
    Regs r = regs(0x1001);
    r.bh = colour;
    int_call(0x10, r);
}

uint8_t video_ega_info_bl() {
    Regs r = regs(0x1200);
    r.bl = 0x10;
    int_call(0x10, r);
    return r.bl;
}

void video_set_cursor(uint8_t page, uint8_t col, uint8_t row) {
    Regs r = regs(0x0200);
    r.bh = page;
    r.dh = row;
    r.dl = col;
    int_call(0x10, r);
}

FarAddr video_rom_font(uint8_t which) {
    Regs r = regs(0x1130);
    r.bh = which;
    int_call(0x10, r);
    return far_addr(r.es, r.bp);
}

// --- mouse and keyboard ------------------------------------------------------------

bool mouse_reset() {
    Regs r = regs(0x0000);
    mouse_call(r);
    return r.ax == 0xFFFF;
}

void mouse_show() {
    Regs r = regs(0x0001);
    mouse_call(r);
}

void mouse_hide() {
    Regs r = regs(0x0002);
    mouse_call(r);
}

MouseState mouse_read() {
    Regs r = regs(0x0003);
    mouse_call(r);
    return {r.bx, r.cx, r.dx};
}

void mouse_set_position(uint16_t x, uint16_t y) {
    Regs r = regs(0x0004);
    r.cx = x;
    r.dx = y;
    mouse_call(r);
}

bool key_waiting() {
    Regs r = regs(0x0100);
    r.eflags |= FLAG_ZF;  // a BIOS that does nothing reports no key
    int_call(0x16, r);
    return !(r.eflags & FLAG_ZF);
}

uint16_t key_read() {
    Regs r = regs(0x0000);
    int_call(0x16, r);
    return r.ax;
}

void kbd_set_typematic(uint8_t rate, uint8_t delay) {
    Regs r = regs(0x0305);
    r.bl = rate;
    r.bh = delay;
    int_call(0x16, r);
}

void multiplex_begin_critical() { multiplex(0x1681); }
void multiplex_end_critical() { multiplex(0x1682); }

// --- DOS: vectors, memory, processes -------------------------------------------------

FarAddr dos_get_vector(uint8_t n) {
    Regs r = regs(uint16_t(0x3500 | n));
    int_call(0x21, r);
    return far_addr(r.es, r.bx);
}

void dos_set_vector(uint8_t n, FarAddr a) {
    Regs r = regs(uint16_t(0x2500 | n));
    r.ds = far_seg(a);
    r.dx = far_off(a);
    int_call(0x21, r);
}

uint16_t dos_first_mcb() {
    Regs r = regs(0x5200);
    int_call(0x21, r);
    return platform::peek16(r.es, uint16_t(r.bx - 2));
}

bool dos_country_table(uint8_t id, FarAddr& table) {
    uint8_t reply[5] = {};
    Regs r = regs(uint16_t(0x6500 | id));
    r.bx = 0xFFFF;
    r.dx = 0xFFFF;
    r.cx = sizeof reply;
    r.di = platform::near_off(reply);
    if (!dos_ok(r)) return false;
    table = far_addr(uint16_t(reply[3] | reply[4] << 8), uint16_t(reply[1] | reply[2] << 8));
    return true;
}

Allocation dos_allocate(uint16_t paras) {
    Regs r = regs(0x4800);
    r.bx = paras;
    if (!dos_ok(r)) return {false, 0, r.bx};
    return {true, r.ax, 0};
}

void dos_free(uint16_t segment) {
    Regs r = regs(0x4900);
    r.es = segment;
    int_call(0x21, r);
}

bool dos_resize(uint16_t segment, uint16_t paras) {
    Regs r = regs(0x4A00);
    r.es = segment;
    r.bx = paras;
    return dos_ok(r);
}

uint16_t dos_get_strategy() { return dos_58(0x00, 0).ax; }
void dos_set_strategy(uint16_t strategy) { dos_58(0x01, strategy); }
bool dos_get_umb_link(bool& linked) {
    Regs r = dos_58(0x02, 0);
    linked = r.al == 1;
    return carry_clear(r);
}
bool dos_set_umb_link(bool linked) { return carry_clear(dos_58(0x03, linked ? 1 : 0)); }

void dos_set_psp(uint16_t segment) {
    Regs r = regs(0x5000);
    r.bx = segment;
    int_call(0x21, r);
}

// --- DOS: files ----------------------------------------------------------------------

DosResult dos_open_read(const char* path) {
    Regs r = regs(0x3D00);
    r.dx = platform::near_off(path);
    return dos(r);
}

DosResult dos_open_write(const char* path) {
    Regs r = regs(0x3D01);
    r.dx = platform::near_off(path);
    return dos(r);
}

DosResult dos_create_new(const char* path) {
    Regs r = regs(0x5B00);
    r.cx = 0;
    r.dx = platform::near_off(path);
    return dos(r);
}

DosResult dos_get_attributes(const char* path) {
    Regs r = regs(0x4300);
    r.dx = platform::near_off(path);
    DosResult d = dos(r);
    if (d.ok) d.value = r.cx;
    return d;
}

bool dos_set_attributes(const char* path, uint16_t attributes) {
    Regs r = regs(0x4301);
    r.cx = attributes;
    r.dx = platform::near_off(path);
    return dos_ok(r);
}

bool dos_seek(uint16_t handle, uint8_t whence, uint32_t offset, uint32_t& position) {
    Regs r = regs(uint16_t(0x4200 | whence));
    r.bx = handle;
    r.cx = uint16_t(offset >> 16);
    r.dx = uint16_t(offset);
    bool ok = dos_ok(r);
    position = (uint32_t(r.dx) << 16) | r.ax;
    return ok;
}

DosResult dos_create(const char* path) {
    Regs r = regs(0x3C00);
    r.cx = 0;
    r.dx = platform::near_off(path);
    return dos(r);
}

DosResult dos_read_far(uint16_t handle, uint16_t seg, uint16_t off, uint16_t count) {
    return dos_transfer(0x3F, handle, seg, off, count);
}

DosResult dos_read(uint16_t handle, void* data, uint16_t count) {
    Regs r = regs(0x3F00);
    r.bx = handle;
    r.cx = count;
    r.dx = platform::near_off(data);
    return dos(r);
}

DosResult dos_write_far(uint16_t handle, uint16_t seg, uint16_t off, uint16_t count) {
    return dos_transfer(0x40, handle, seg, off, count);
}

DosResult dos_write(uint16_t handle, const void* data, uint16_t count) {
    Regs r = regs(0x4000);
    r.bx = handle;
    r.cx = count;
    r.dx = platform::near_off(data);
    return dos(r);
}

bool dos_close(uint16_t handle) {
    Regs r = regs(0x3E00);
    r.bx = handle;
    return dos_ok(r);
}

bool dos_delete(const char* path) {
    Regs r = regs(0x4100);
    r.dx = platform::near_off(path);
    return dos_ok(r);
}

bool dos_rename(const char* from, const char* to) {
    Regs r = regs(0x5600);
    r.dx = platform::near_off(from);
    r.di = platform::near_off(to);
    return dos_ok(r);
}

void dos_set_dta(FindData* dta) {
    Regs r = regs(0x1A00);
    r.dx = platform::near_off(dta);
    int_call(0x21, r);
}

bool dos_find_first(const char* pattern, uint16_t attributes) {
    Regs r = regs(0x4E00);
    r.cx = attributes;
    r.dx = platform::near_off(pattern);
    return dos_ok(r);
}

bool dos_find_next() {
    Regs r = regs(0x4F00);
    return dos_ok(r);
}

bool dos_truename(const char* path, char* out) {
    Regs r = regs(0x6000);
    r.si = platform::near_off(path);
    r.di = platform::near_off(out);
    return dos_ok(r);
}

bool dos_drive_exists(uint8_t drive) {
    Regs r = regs(0x4408);
    r.bl = drive;
    return dos_ok(r);
}

void dos_set_logical_drive(uint8_t drive) {
    Regs r = regs(0x440F);
    r.bl = drive;
    int_call(0x21, r);
}

bool dos_drive_ready(uint8_t drive) {
    Regs r = regs(0x3200);
    r.dl = drive;
    r.al = 0xFF;  // a DOS that does nothing reads as no drive
    int_call(0x21, r);
    return r.al != 0xFF;
}

bool program_path(char* out, uint16_t size) {
    constexpr uint16_t PSP_ENV_SEG = 0x2C;
    uint16_t env = platform::peek16(platform::psp_segment(), PSP_ENV_SEG);
    uint16_t off = 0;
    while (off < 0x7FFF && (platform::peek8(env, off) || platform::peek8(env, uint16_t(off + 1)))) ++off;
    off = uint16_t(off + 2);
    if (platform::peek16(env, off) < 1) return false;
    off = uint16_t(off + 2);
    for (uint16_t i = 0; i + 1 < size; ++i) {
        out[i] = char(platform::peek8(env, uint16_t(off + i)));
        if (!out[i]) return i > 0;
    }
    return false;
}

}  // namespace svc
