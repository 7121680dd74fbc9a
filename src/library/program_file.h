// Layout of the program file VESK.EXE: MZ header, load module (code, initialised data with
// the settings block), object library to the end of the file.
#pragma once
#include <stdint.h>

namespace progfile {

constexpr uint16_t HEADER_SIZE = 32;        // two paragraphs
constexpr uint16_t TAG_OFFSET = 0x1C;       // "Vesk", the driver tag
constexpr uint16_t MAX_EXTRA_PARAS = 0xA000;
constexpr uint16_t ENTRY_STACK = 0x100;     // start-up stack behind the load module

// Locator at load-module offset 2 (behind the entry jump): where the data segment and the
// settings block are, so that tools find them in any build of the program.
struct ImageLocator {
    char tag[4];               // "VImg"
    uint16_t data_para;        // paragraph of the data segment in the load module
    uint16_t data_init_paras;  // initialised data in the file, in paragraphs
    uint16_t settings_offset;  // settings block, offset in the data segment
    uint16_t need_paras;       // memory the run needs, from the load segment on
} __attribute__((packed));
static_assert(sizeof(ImageLocator) == 12, "locator layout");
constexpr uint32_t LOCATOR_OFFSET = HEADER_SIZE + 2;

constexpr uint32_t load_module_size(const ImageLocator& l) {
    return uint32_t(l.data_para + l.data_init_paras) * 16;
}
constexpr uint32_t library_offset(const ImageLocator& l) { return HEADER_SIZE + load_module_size(l); }
constexpr uint32_t settings_file_offset(const ImageLocator& l) {
    return HEADER_SIZE + uint32_t(l.data_para) * 16 + l.settings_offset;
}

// End mark: the load module's last paragraph. The start-up code refuses to run unless its
// tag is in memory (so the whole load module is) and the code segment matches its checksum;
// the build writes the checksum in.
struct LoadEnd {
    uint16_t code_sum;    // code_checksum of the code segment (data_para paragraphs)
    uint8_t reserved[10];
    char tag[4];          // "VEnd"
} __attribute__((packed));
static_assert(sizeof(LoadEnd) == 16, "end mark layout");
constexpr uint32_t load_end_offset(const ImageLocator& l) { return load_module_size(l) - sizeof(LoadEnd); }

// sum = rol16(sum, 1) + word over the little-endian words of the code, as the start-up code
// computes it: any one changed word changes the result.
uint16_t code_checksum(const uint8_t* code, uint32_t bytes);
// The end mark of a load module in memory (as a file holds it): its tag, and the checksum
// of the code segment the locator gives.
bool load_module_intact(const uint8_t* module, uint32_t size, const ImageLocator& l);

// Bytes of the file that the header's page counts give.
uint32_t header_file_size(const uint8_t header[HEADER_SIZE]);

// Fills the 32-byte header for a file of `file_size` bytes: page counts from the real size,
// no relocations, entry at the code segment's offset 0, the start-up stack in the memory
// right behind the load module, and the minimum allocation that covers `need_paras`.
void fill_header(uint8_t header[HEADER_SIZE], uint32_t file_size, uint16_t need_paras);

}  // namespace progfile
