// DOS country tables: which of DOS's tables are overwritten, and with what.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "data/settings_block.h"
#include "install/country_tables.h"
#include "platform/host/fake_bios.h"

namespace {

constexpr uint16_t TABLE_SEG = 0x0300;

struct DosTable {
    uint16_t off;
    uint16_t length;  // the length word DOS keeps there
};

struct Case {
    const char* what;
    std::map<uint8_t, DosTable> dos;  // IDs DOS answers; others fail with carry
    bool written[3];                  // IDs 2, 4, 6
};

class CountryTablesTest : public ::testing::TestWithParam<Case> {
  protected:
    sim::FakeBios bios;
    data::SettingsBlock saved = data::settings_block;
    std::vector<uint16_t> requests;
    void TearDown() override { data::settings_block = saved; }
};

TEST_P(CountryTablesTest, WritesOnlyTablesOfOurLength) {
    const Case& c = GetParam();
    bios.install();
    // Our tables: patterns that differ in every byte from the built-in defaults, so writing
    // the defaults in place of the live tables shows. DOS holds a 0x5A filler.
    auto& s = data::settings_block;
    for (unsigned i = 0; i < 0x80; ++i) s.upcase.table[i] = uint8_t(0xFF - i);
    for (unsigned i = 0; i < 0x100; ++i) s.sort.table[i] = uint8_t(i ^ 0x33);
    for (const auto& [id, t] : c.dos) {
        std::memset(&sim::pc().at(TABLE_SEG, t.off), 0x5A, 0x200);
        sim::pc().at(TABLE_SEG, t.off) = uint8_t(t.length);
        sim::pc().at(TABLE_SEG, uint16_t(t.off + 1)) = uint8_t(t.length >> 8);
    }
    bios.extra_dos = [&](Regs& r) {
        if (r.ah != 0x65) return false;
        requests.push_back(r.ax);
        EXPECT_EQ(r.bx, 0xFFFF);
        EXPECT_EQ(r.dx, 0xFFFF);
        EXPECT_GE(r.cx, 5);
        auto it = c.dos.find(r.al);
        if (it == c.dos.end()) return true;  // carry stays set
        auto* reply = static_cast<uint8_t*>(platform::near_ptr(r.di));
        reply[0] = r.al;
        reply[1] = uint8_t(it->second.off);
        reply[2] = uint8_t(it->second.off >> 8);
        reply[3] = uint8_t(TABLE_SEG);
        reply[4] = uint8_t(TABLE_SEG >> 8);
        r.eflags &= ~FLAG_CF;
        return true;
    };

    install::install_country_tables();

    EXPECT_EQ(requests, (std::vector<uint16_t>{0x6502, 0x6504, 0x6506})) << c.what;
    const uint8_t ids[3] = {2, 4, 6};
    for (int k = 0; k < 3; ++k) {
        auto it = c.dos.find(ids[k]);
        if (it == c.dos.end()) continue;
        const DosTable& t = it->second;
        const uint8_t* at = &sim::pc().at(TABLE_SEG, t.off);
        EXPECT_EQ(at[0] | at[1] << 8, t.length) << c.what << " id " << int(ids[k]);
        uint16_t ours = ids[k] == 6 ? 0x100 : 0x80;
        const uint8_t* src = ids[k] == 6 ? s.sort.table : s.upcase.table;
        if (c.written[k]) {
            EXPECT_EQ(std::memcmp(at + 2, src, ours), 0) << c.what << " id " << int(ids[k]);
            if (ids[k] != 6) EXPECT_EQ(at[2 + 0x20], 0xDF) << "0xA0 upper-cases to our table's 0xDF";
        } else {
            for (int i = 2; i < 0x200; ++i) ASSERT_EQ(at[i], 0x5A) << c.what << " id " << int(ids[k]) << " byte " << i;
        }
        EXPECT_EQ(at[2 + ours], 0x5A) << c.what << ": nothing behind the table";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, CountryTablesTest,
    ::testing::Values(
        Case{"all three tables of the usual lengths", {{2, {0x0000, 0x80}}, {4, {0x0400, 0x80}}, {6, {0x0800, 0x100}}}, {true, true, true}},
        Case{"DOSBox: ID 4 answers its DBCS table of length 0", {{2, {0x0000, 0x80}}, {4, {0x0400, 0}}, {6, {0x0800, 0x100}}}, {true, false, true}},
        Case{"lengths that are not ours", {{2, {0x0000, 0x100}}, {4, {0x0400, 0x7F}}, {6, {0x0800, 0x80}}}, {false, false, false}},
        Case{"DOS without function 65h", {}, {false, false, false}},
        Case{"only ID 6 answered", {{6, {0x0800, 0x100}}}, {false, false, true}}));

}  // namespace
