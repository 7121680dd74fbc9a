// MZ header and load-module end mark of the program file.
#include "library/program_file.h"

namespace progfile {

uint16_t code_checksum(const uint8_t* code, uint32_t bytes) {
    uint16_t sum = 0;
    for (uint32_t i = 0; i + 1 < bytes; i += 2)
        sum = uint16_t(uint16_t(sum << 1 | sum >> 15) + (code[i] | code[i + 1] << 8));
    return sum;
}

bool load_module_intact(const uint8_t* module, uint32_t size, const ImageLocator& l) {
    uint32_t code = uint32_t(l.data_para) * 16;
    if (l.data_init_paras == 0 || size < load_module_size(l)) return false;
    const uint8_t* end = module + load_end_offset(l);
    const LoadEnd* mark = reinterpret_cast<const LoadEnd*>(end);
    return mark->tag[0] == 'V' && mark->tag[1] == 'E' && mark->tag[2] == 'n' && mark->tag[3] == 'd' &&
           mark->code_sum == code_checksum(module, code);
}

uint32_t header_file_size(const uint8_t h[HEADER_SIZE]) {
    uint32_t pages = uint32_t(h[4] | h[5] << 8), last = uint32_t(h[2] | h[3] << 8);
    if (pages == 0) return 0;
    return last ? (pages - 1) * 512 + last : pages * 512;
}

static void put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void fill_header(uint8_t h[HEADER_SIZE], uint32_t file_size, uint16_t need_paras) {
    uint16_t load_paras = uint16_t((file_size - HEADER_SIZE + 15) / 16);
    uint16_t stack_paras = ENTRY_STACK / 16;
    uint16_t min_extra = need_paras > load_paras + stack_paras ? uint16_t(need_paras - load_paras)
                                                               : stack_paras;
    h[0] = 'M';
    h[1] = 'Z';
    put16(h + 0x02, uint16_t(file_size % 512));
    put16(h + 0x04, uint16_t((file_size + 511) / 512));
    put16(h + 0x06, 0);  // relocations
    put16(h + 0x08, HEADER_SIZE / 16);
    put16(h + 0x0A, min_extra);
    put16(h + 0x0C, MAX_EXTRA_PARAS);
    put16(h + 0x0E, load_paras);  // SS, relative
    put16(h + 0x10, ENTRY_STACK);  // SP
    put16(h + 0x12, 0);           // checksum
    put16(h + 0x14, 0);           // IP
    put16(h + 0x16, 0);           // CS, relative
    put16(h + 0x18, TAG_OFFSET);  // relocation table offset
    put16(h + 0x1A, 0);           // overlay
    h[0x1C] = 'V';
    h[0x1D] = 'e';
    h[0x1E] = 's';
    h[0x1F] = 'k';
}

}  // namespace progfile
