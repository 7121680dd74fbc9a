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
// INT 10h AH=12h BL=10h: EGA information; BL >= 4 on return means no EGA-class adapter.
uint8_t video_ega_info_bl();

// INT 21h AH=35h: vector of interrupt n (ES:BX).
FarAddr dos_get_vector(uint8_t n);

// INT 21h AH=3Dh/42h/3Eh: size of the file at an ASCIIZ path in our data; false if it
// cannot be opened.
bool dos_file_size(const char* path, uint32_t& size);

}  // namespace svc
