// Named wrappers of the BIOS and DOS services Vesk calls, each with its register contract.
#pragma once
#include <stdint.h>

#include "platform/platform.h"

namespace svc {

// INT 10h AH=0Fh: AL = mode, AH = columns, BH = active page.
struct VideoMode {
    uint8_t mode, columns, page;
};
VideoMode video_get_mode();
// INT 10h AH=00h AL=mode (bit 7 keeps the screen).
void video_set_mode(uint8_t mode);
// INT 10h AX=1111h / 1112h, BL=block: load the ROM 8x14 / 8x8 font and recompute rows.
void video_load_rom_8x14(uint8_t block);
void video_load_rom_8x8(uint8_t block);
// INT 10h AH=09h: AL char, BL attribute, BH page, CX count; the cursor stays.
void video_write_char_attr(uint8_t ch, uint8_t attr, uint8_t page, uint16_t count);
// INT 10h AH=0Eh: AL char, BH page; teletype output.
void video_teletype(uint8_t ch, uint8_t page);
// INT 10h AX=1001h BH=colour: the border (overscan) colour.
void video_set_border(uint8_t colour);
// INT 10h AH=12h BL=10h: EGA information; BL >= 4 on return means no EGA-class adapter.
uint8_t video_ega_info_bl();

// INT 21h AH=35h: vector of interrupt n (ES:BX).
FarAddr dos_get_vector(uint8_t n);

// INT 21h AH=25h: vector of interrupt n = a (DS:DX).
void dos_set_vector(uint8_t n, FarAddr a);

// INT 21h AH=52h: ES:BX = the list of lists; the word before it is the segment of the first
// memory control block.
uint16_t dos_first_mcb();

// INT 2Fh AX=1681h / 1682h: begin / end a critical section under a multitasking host (no
// effect elsewhere).
void multiplex_begin_critical();
void multiplex_end_critical();

// INT 16h AX=0305h BL=rate BH=delay: typematic rate and delay.
void kbd_set_typematic(uint8_t rate, uint8_t delay);

// INT 21h AH=65h AL=id, BX = DX = FFFFh (active code page, current country), CX = 5,
// ES:DI = a 5-byte reply: the id, then the far pointer (offset, segment) to DOS's table.
// False when carry is set.
bool dos_country_table(uint8_t id, FarAddr& table);

// INT 21h AH=48h BX=paras: AX = the block's segment. On failure (carry) BX = the largest
// block DOS could give.
struct Allocation {
    bool ok;
    uint16_t segment;  // ok
    uint16_t largest;  // !ok
};
Allocation dos_allocate(uint16_t paras);
// INT 21h AH=49h ES=segment.
void dos_free(uint16_t segment);
// INT 21h AH=4Ah ES=segment BX=paras; false on carry.
bool dos_resize(uint16_t segment, uint16_t paras);
// INT 21h AX=5800h / 5801h BX: allocation strategy. AX=5802h / 5803h BX: UMB link state
// (AL / BX = 1 linked); false when DOS refuses (no upper memory links).
uint16_t dos_get_strategy();
void dos_set_strategy(uint16_t strategy);
bool dos_get_umb_link(bool& linked);
bool dos_set_umb_link(bool linked);
// INT 21h AH=50h BX=segment: the current process.
void dos_set_psp(uint16_t segment);

}  // namespace svc

namespace svc {

// INT 10h AH=02h: BH page, DH row, DL column.
void video_set_cursor(uint8_t page, uint8_t col, uint8_t row);

// INT 33h mouse driver; none of these is called unless mouse_reset found a driver.
// AX=0000h: AX = FFFFh when a driver is installed.
bool mouse_reset();
void mouse_show();  // AX=0001h
void mouse_hide();  // AX=0002h
// AX=0003h: BX buttons, CX x, DX y in pixels.
struct MouseState {
    uint16_t buttons, x, y;
};
MouseState mouse_read();
void mouse_set_position(uint16_t x, uint16_t y);  // AX=0004h: CX x, DX y

// INT 16h AH=01h: ZF clear when a key waits (AX = it, left in the buffer).
bool key_waiting();
// INT 16h AH=00h: AX = next key (scan code high, character low).
uint16_t key_read();

}  // namespace svc

namespace svc {

// INT 10h AX=1130h BH=which (2 = 8x14, 3 = 8x8 low half, 6 = 8x16): ES:BP = the ROM glyph
// set, CX = bytes per character of the current font.
FarAddr video_rom_font(uint8_t which);

// DOS file services on ASCIIZ paths in our data. Results: success, and the handle or count.
struct DosResult {
    bool ok;
    uint16_t value;
};
DosResult dos_create(const char* path);                                   // AH=3Ch, CX=0
DosResult dos_write_far(uint16_t handle, uint16_t seg, uint16_t off, uint16_t count);  // AH=40h
DosResult dos_write(uint16_t handle, const void* data, uint16_t count);   // AH=40h from DS
bool dos_close(uint16_t handle);                                          // AH=3Eh
bool dos_delete(const char* path);                                        // AH=41h
bool dos_rename(const char* from, const char* to);                        // AH=56h, ES:DI new

}  // namespace svc

namespace svc {

// INT 21h AX=3D00h: open an ASCIIZ path in our data for reading; value = handle.
DosResult dos_open_read(const char* path);
// INT 21h AX=3D01h: open for writing; value = handle (error 5 for a read-only file, also
// for a host file DOSBox cannot write).
DosResult dos_open_write(const char* path);
// INT 21h AH=5Bh, CX=0: create a file that must not exist yet; value = handle, or the error
// (50h: the file exists).
DosResult dos_create_new(const char* path);
// INT 21h AX=4300h: value = the attributes (CX), or the error (2: no such file).
DosResult dos_get_attributes(const char* path);
// INT 21h AX=4301h, CX = attributes.
bool dos_set_attributes(const char* path, uint16_t attributes);
// INT 21h AH=42h AL=whence (0 start, 2 end), CX:DX = offset: the new position (DX:AX).
bool dos_seek(uint16_t handle, uint8_t whence, uint32_t offset, uint32_t& position);
// INT 21h AH=3Fh: read up to count bytes into seg:off (or into our data); value = bytes read.
DosResult dos_read_far(uint16_t handle, uint16_t seg, uint16_t off, uint16_t count);
DosResult dos_read(uint16_t handle, void* data, uint16_t count);

}  // namespace svc

namespace svc {

// The program's own path, which DOS puts behind the strings of the environment block named
// at offset 2Ch of the program prefix (read from memory, no call). False when the block
// holds none or it does not fit `size` bytes with its terminator.
bool program_path(char* out, uint16_t size);

}  // namespace svc

namespace svc {

// The disk transfer area as find first and next fill it.
struct FindData {
    uint8_t reserved[21];
    uint8_t attributes;  // bit 4: directory
    uint16_t time, date;
    uint32_t size;
    char name[13];       // 8.3 form, 0-terminated
} __attribute__((packed));
static_assert(sizeof(FindData) == 43, "find data layout");

// INT 21h AH=1Ah DS:DX: where find first and next put what they found.
void dos_set_dta(FindData* dta);
// INT 21h AH=4Eh CX=attributes DS:DX=ASCIIZ pattern, and AH=4Fh for the next match.
bool dos_find_first(const char* pattern, uint16_t attributes);
bool dos_find_next();
// INT 21h AH=60h DS:SI=path ES:DI=out (128 bytes): the canonical form of a path.
bool dos_truename(const char* path, char* out);
// Drives are numbered from 1 (A:).
// INT 21h AX=4408h BL=drive: whether the media are removable; false (carry) when the drive
// does not exist. Does not touch the disk.
bool dos_drive_exists(uint8_t drive);
// INT 21h AX=440Fh BL=drive: makes it the logical drive of its unit, so that DOS does not
// ask for the disk of a unit shared by two letters.
void dos_set_logical_drive(uint8_t drive);
// INT 21h AH=32h DL=drive: the drive parameter block; AL=FFh (false) when the drive is
// invalid or cannot be read. DS:BX (the block) is not wanted and not kept.
bool dos_drive_ready(uint8_t drive);

}  // namespace svc
