// The program file as the build wrote it: header, locator, settings block, shipped library.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "library/format.h"
#include "library/program_file.h"

namespace {

std::vector<uint8_t> read_exe() {
    std::ifstream f(std::string(VESK_BINARY_DIR) + "/VESK.EXE", std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}
uint16_t word(const std::vector<uint8_t>& d, size_t off) { return uint16_t(d[off] | d[off + 1] << 8); }

struct VeskExe : ::testing::Test {
    std::vector<uint8_t> exe = read_exe();
    progfile::ImageLocator loc{};
    void SetUp() override {
        ASSERT_GT(exe.size(), 1000u) << "build/VESK.EXE missing";
        std::memcpy(&loc, exe.data() + progfile::LOCATOR_OFFSET, sizeof loc);
    }
};

}  // namespace

TEST_F(VeskExe, HeaderMatchesTheFile) {
    EXPECT_EQ(exe[0], 'M');
    EXPECT_EQ(exe[1], 'Z');
    EXPECT_EQ(word(exe, 2), exe.size() % 512);
    EXPECT_EQ(word(exe, 4), (exe.size() + 511) / 512);
    EXPECT_EQ(word(exe, 6), 0);
    EXPECT_EQ(word(exe, 8), 2);
    EXPECT_EQ(std::string(exe.begin() + 0x1C, exe.begin() + 0x20), "Vesk");
    EXPECT_EQ(std::string(loc.tag, 4), "VImg");
    // Entry at the code segment's start: a short jump over the locator.
    EXPECT_EQ(word(exe, 0x14), 0);
    EXPECT_EQ(word(exe, 0x16), 0);
    EXPECT_EQ(exe[32], 0xEB);
    // The start-up stack lies behind the load module and inside the minimum allocation.
    uint32_t load_paras = (exe.size() - 32 + 15) / 16;
    EXPECT_EQ(word(exe, 0x0E), load_paras);
    EXPECT_LE(word(exe, 0x0E) + word(exe, 0x10) / 16u, load_paras + word(exe, 0x0A));
    EXPECT_EQ(load_paras + word(exe, 0x0A), loc.need_paras);
}

TEST_F(VeskExe, SettingsBlockSitsInTheImage) {
    uint32_t off = progfile::settings_file_offset(loc);
    ASSERT_LT(off + 966, progfile::library_offset(loc));
    EXPECT_EQ(word(exe, off + 40), 0x0080);   // upcase table size
    EXPECT_EQ(word(exe, off + 298), 0x0100);  // sort table size
    EXPECT_EQ(std::string(exe.begin() + off + 812, exe.begin() + off + 828), "Default Keyboard");
}

TEST_F(VeskExe, ShippedLibraryInOrder) {
    struct Obj {
        const char* name;
        uint8_t kind;
        int height;  // fonts; 0 for other kinds
    };
    const Obj want[] = {
        {"8x8 Help Font   ", 0x04, 8}, {"Vesk:English    ", 0x81, 0}, {"Vesk:Russian    ", 0x81, 0},
        {"Vesk:Alternate  ", 0x81, 0},  {"Vesk:Ukrainian  ", 0x01, 0}, {"Vesk:8x08       ", 0x82, 8},
        {"Vesk:8x14       ", 0x02, 14}, {"Vesk:8x16       ", 0x82, 16}, {"Vesk HelpText!!!", 0x10, 0},
    };
    size_t pos = progfile::library_offset(loc);
    for (const Obj& o : want) {
        SCOPED_TRACE(o.name);
        ASSERT_LT(pos + 19, exe.size());
        uint16_t n = word(exe, pos);
        EXPECT_EQ(exe[pos + 2], o.kind);
        EXPECT_EQ(std::string(exe.begin() + pos + 3, exe.begin() + pos + 19), o.name);
        if (o.height) {
            EXPECT_EQ(n, lib::font_payload(uint16_t(o.height)));
            EXPECT_EQ(word(exe, pos + 19), o.height);
        } else if (o.kind & lib::KIND_LAYOUT) {
            EXPECT_EQ(n, lib::LAYOUT_PAYLOAD);
        }
        pos += 3 + n;
    }
    // The terminator is the file's last two bytes.
    EXPECT_EQ(pos + 2, exe.size());
    EXPECT_EQ(word(exe, pos), 0);
}
