// Library store operations on small fixtures in simulated memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/store.h"
#include "platform/host/sim_pc.h"
#include "platform/memory_map.h"

namespace {

struct Rec {
    uint8_t kind;
    std::string name;
    uint16_t extra;  // payload bytes behind the name, filled with a pattern
};

struct Store : ::testing::Test {
    FarPtr base = FarPtr::at(memory_map::library_store());
    void SetUp() override {
        sim::pc().reset();
        lib::set_store(base);
    }
    // Lays records out from the store's start; returns the byte size including terminator.
    uint32_t lay(const std::vector<Rec>& recs) {
        FarPtr p = base;
        uint8_t fill = 1;
        for (auto& r : recs) {
            uint16_t n = uint16_t(lib::NAME_SIZE + r.extra);
            p.write16(n);
            (p + 2).write8(r.kind);
            std::string name = r.name;
            name.resize(16, ' ');
            for (int i = 0; i < 16; ++i) (p + 3 + i).write8(uint8_t(name[i]));
            for (uint16_t i = 0; i < r.extra; ++i) (p + 19 + i).write8(fill++);
            p = p + 3 + n;
        }
        p.write16(0);
        return (p - base) + 2;
    }
    std::string name_at(FarPtr data) {
        std::string s;
        for (int i = 0; i < 16; ++i) s += char((data - 16 + i).read8());
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (FarPtr p = base; p.read16(); p = lib::library_next(p)) out.push_back(name_at(p + 19));
        return out;
    }
};

}  // namespace

TEST_F(Store, EmptyLibrary) {
    lay({});
    for (uint8_t mask : {0x01, 0x02, 0x04, 0x08, 0x10, 0x1F, 0xFF}) {
        EXPECT_EQ(lib::library_count(mask), 0);
        auto f = lib::library_find(mask, 0);
        EXPECT_FALSE(f.found);
        EXPECT_EQ(f.data - 19, base);
    }
    EXPECT_EQ(lib::library_end(), base);
}

TEST_F(Store, FindAndCountByMask) {
    lay({{0x04, "help font", 4},
         {0x81, "English", 106},
         {0x02, "font A", 20},
         {0x01, "Ukrainian", 106},
         {0x08, "", 6},
         {0x82, "font B", 20},
         {0x10, "help", 9}});
    EXPECT_EQ(lib::library_count(0x01), 2);
    EXPECT_EQ(lib::library_count(0x02), 2);
    EXPECT_EQ(lib::library_count(0x03), 4);
    EXPECT_EQ(lib::library_count(0x80), 2);  // the mark bit selects marked objects of any kind
    struct Case {
        uint8_t mask;
        uint16_t n;
        const char* name;
    };
    for (Case c : {Case{0x01, 0, "English"}, Case{0x01, 1, "Ukrainian"}, Case{0x02, 1, "font B"},
                   Case{0x10, 0, "help"}, Case{0x03, 2, "Ukrainian"}}) {
        auto f = lib::library_find(c.mask, c.n);
        ASSERT_TRUE(f.found) << c.name;
        EXPECT_EQ(name_at(f.data), c.name);
    }
    auto past = lib::library_find(0x01, 2);
    EXPECT_FALSE(past.found);
    EXPECT_EQ(past.data - 19, lib::library_end());
}

TEST_F(Store, DeleteMovesLaterRecordsDown) {
    uint32_t size = lay({{0x01, "one", 10}, {0x02, "two", 30}, {0x01, "three", 5}});
    FarPtr three_before = lib::library_find(0x01, 1).data;
    uint8_t first_payload = (three_before).read8();
    lib::library_delete(lib::library_find(0x02, 0).data);
    EXPECT_EQ(names(), (std::vector<std::string>{"one", "three"}));
    FarPtr three = lib::library_find(0x01, 1).data;
    EXPECT_EQ(three_before - three, 3u + 16 + 30);
    EXPECT_EQ(three.read8(), first_payload);
    EXPECT_EQ(lib::library_end() - base, size - 2 - (3 + 16 + 30));
}

TEST_F(Store, DeleteOfTheLastRecordWritesTheTerminatorInItsPlace) {
    lay({{0x01, "one", 10}, {0x02, "last", 30}});
    FarPtr last = lib::library_find(0x02, 0).data;
    lib::library_delete(last);
    EXPECT_EQ(lib::library_end(), last - 19);
    EXPECT_EQ(names(), std::vector<std::string>{"one"});
}

TEST_F(Store, AppendRenameAndMark) {
    lay({{0x01, "one", 10}});
    FarPtr r = lib::library_append(0x02, 16 + 4);
    EXPECT_EQ(r, lib::library_find(0x02, 0).data - 19);
    for (int i = 0; i < 20; ++i) (r + 3 + i).write8(' ');
    lib::write_terminator(r + 3 + 20);
    EXPECT_EQ(lib::library_count(0x02), 1);
    const uint8_t name[16] = {'N', 'e', 'w', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    FarPtr data = lib::library_find(0x02, 0).data;
    lib::library_rename(data, name);
    EXPECT_EQ(names(), (std::vector<std::string>{"one", "New"}));
    lib::library_toggle_mark(data);
    EXPECT_EQ((r + 2).read8(), 0x82);
    lib::library_toggle_mark(data);
    EXPECT_EQ((r + 2).read8(), 0x02);
}

TEST_F(Store, WalksPastSixtyFourKilobytes) {
    std::vector<Rec> recs;
    for (int i = 0; i < 9; ++i) recs.push_back({0x02, "f" + std::to_string(i), 8192});
    recs.push_back({0x01, "beyond", 106});
    uint32_t size = lay(recs);
    ASSERT_GT(size, 0x10000u);
    auto f = lib::library_find(0x01, 0);
    ASSERT_TRUE(f.found);
    EXPECT_EQ(name_at(f.data), "beyond");
    lib::library_delete(lib::library_find(0x02, 0).data);
    EXPECT_EQ(name_at(lib::library_find(0x01, 0).data), "beyond");
    EXPECT_EQ(lib::library_count(0x02), 8);
}
