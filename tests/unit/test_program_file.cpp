// The MZ header of the program file.
#include <gtest/gtest.h>

#include "library/program_file.h"

namespace {
uint16_t word(const uint8_t* h, int off) { return uint16_t(h[off] | h[off + 1] << 8); }
}  // namespace

TEST(ProgramFile, HeaderFields) {
    struct Case {
        uint32_t size;
        uint16_t last_page, pages;
    };
    for (Case c : {Case{1536, 0, 3}, Case{1537, 1, 4}, Case{1000, 488, 2}, Case{0x12345, 0x145, 0x92}}) {
        SCOPED_TRACE(c.size);
        uint8_t h[32];
        progfile::fill_header(h, c.size, 0x7000);
        EXPECT_EQ(h[0], 'M');
        EXPECT_EQ(h[1], 'Z');
        EXPECT_EQ(word(h, 0x02), c.last_page);
        EXPECT_EQ(word(h, 0x04), c.pages);
        EXPECT_EQ(word(h, 0x06), 0);       // no relocations
        EXPECT_EQ(word(h, 0x08), 2);       // header paragraphs
        EXPECT_EQ(word(h, 0x0C), 0xA000);  // maximum extra paragraphs
        EXPECT_EQ(word(h, 0x12), 0);
        EXPECT_EQ(word(h, 0x14), 0);  // IP: entry at the code segment's start
        EXPECT_EQ(word(h, 0x16), 0);  // CS relative
        EXPECT_EQ(word(h, 0x18), 0x1C);
        EXPECT_EQ(word(h, 0x1A), 0);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(h + 0x1C), 4), "Vesk");
        // The start-up stack sits right behind the load module, inside the minimum allocation.
        uint16_t load_paras = uint16_t((c.size - 32 + 15) / 16);
        EXPECT_EQ(word(h, 0x0E), load_paras);
        EXPECT_EQ(word(h, 0x10), 0x100);
        EXPECT_EQ(load_paras + word(h, 0x0A), 0x7000);
    }
}

TEST(ProgramFile, MinimumAllocationAlwaysCoversTheStartupStack) {
    uint8_t h[32];
    progfile::fill_header(h, 0x80000, 0x1000);  // a file larger than the run's need
    EXPECT_GE(word(h, 0x0A) * 16, 0x100);
}
