// Save Changes on a simulated DOS file system: the file written, and the old file kept on a
// full disk or a failing rename.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/settings_block.h"
#include "library/format.h"
#include "library/program_file.h"
#include "library/save_program.h"
#include "library/store.h"
#include "platform/host/fake_bios.h"
#include "platform/memory_map.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct SaveProgram : ::testing::Test {
    sim::FakeBios bios;
    std::map<std::string, Bytes> files;
    std::map<uint16_t, std::string> open;
    uint32_t disk_free = 1u << 20;
    bool rename_new_fails = false;
    data::SettingsBlock saved_settings;

    static constexpr uint16_t CODE_PARAS = 4, DATA_PARAS = 0x40, SETTINGS_OFF = 16;

    static std::string str(uint16_t off) { return static_cast<const char*>(platform::near_ptr(off)); }

    void SetUp() override {
        bios.install();
        saved_settings = data::settings_block;
        sim::Handler dos = sim::pc().code[(uint32_t(far_seg(sim::pc().vector(0x21))) << 4) + far_off(sim::pc().vector(0x21))];
        sim::pc().hook(0x21, [this, dos](Regs& r) {
            auto ok = [&](uint16_t ax) {
                r.ax = ax;
                r.eflags &= ~FLAG_CF;
            };
            switch (r.ah) {
                case 0x3C: {
                    std::string name = str(r.dx);
                    files[name].clear();
                    uint16_t h = uint16_t(5 + open.size());
                    open[h] = name;
                    ok(h);
                    return;
                }
                case 0x40: {
                    const uint8_t* src = r.ds == platform::data_segment()
                                             ? static_cast<const uint8_t*>(platform::near_ptr(r.dx))
                                             : &sim::pc().at(r.ds, r.dx);
                    uint16_t n = uint16_t(r.cx < disk_free ? r.cx : disk_free);
                    disk_free -= n;
                    Bytes& f = files[open[r.bx]];
                    f.insert(f.end(), src, src + n);
                    ok(n);
                    return;
                }
                case 0x3E: open.erase(r.bx); ok(0); return;
                case 0x41:
                    if (files.erase(str(r.dx))) ok(0);
                    return;
                case 0x56: {
                    std::string from = str(r.dx), to = str(r.di);
                    if (!files.count(from) || files.count(to)) return;
                    if (rename_new_fails && from.find("VESKNEW") != std::string::npos) return;
                    files[to] = files[from];
                    files.erase(from);
                    ok(0);
                    return;
                }
            }
            dos(r);
        });
        // A small program: 64 bytes of code with its locator, 1 KB of data holding the
        // settings block, a library of one layout.
        uint16_t cs = uint16_t(platform::psp_segment() + 0x10);
        for (uint16_t i = 0; i < CODE_PARAS * 16; ++i) sim::pc().at(cs, i) = uint8_t(0xC0 + i);
        progfile::ImageLocator loc = {{'V', 'I', 'm', 'g'}, CODE_PARAS, DATA_PARAS, SETTINGS_OFF, 0x3000};
        platform::copy_to_far(cs, 2, &loc, sizeof loc);
        for (uint16_t i = 0; i < DATA_PARAS * 16; ++i) sim::pc().at(memory_map::image_copy(), i) = uint8_t(i * 3);
        lib::set_store(FarPtr::at(memory_map::library_store()));
        lib::write_terminator(lib::store_start());
        FarPtr rec = lib::library_append(lib::KIND_LAYOUT | lib::KIND_MARKED, lib::LAYOUT_PAYLOAD);
        for (uint16_t i = 0; i < lib::LAYOUT_PAYLOAD; ++i) (rec + 3 + i).write8(uint8_t(i));
        lib::write_terminator(rec + 3 + lib::LAYOUT_PAYLOAD);
        data::settings_block.numlock_state = 0;
        files["C:\\VESK\\VESK.EXE"] = Bytes(100, 0xEE);
    }
    void TearDown() override { data::settings_block = saved_settings; }

    Bytes expected_file() const {
        Bytes f(32);
        uint32_t size = 32 + (CODE_PARAS + DATA_PARAS) * 16 + 3 + lib::LAYOUT_PAYLOAD + 2;
        progfile::fill_header(f.data(), size, 0x3000);
        for (uint16_t i = 0; i < CODE_PARAS * 16; ++i) f.push_back(sim::pc().at(uint16_t(platform::psp_segment() + 0x10), i));
        for (uint16_t i = 0; i < DATA_PARAS * 16; ++i) f.push_back(uint8_t(i * 3));
        const uint8_t* s = reinterpret_cast<const uint8_t*>(&data::settings_block);
        std::copy(s, s + sizeof(data::SettingsBlock), f.begin() + 32 + CODE_PARAS * 16 + SETTINGS_OFF);
        f.push_back(lib::LAYOUT_PAYLOAD);
        f.push_back(0);
        f.push_back(lib::KIND_LAYOUT | lib::KIND_MARKED);
        for (uint16_t i = 0; i < lib::LAYOUT_PAYLOAD; ++i) f.push_back(uint8_t(i));
        f.push_back(0);
        f.push_back(0);
        return f;
    }
};

TEST_F(SaveProgram, WritesHeaderCodeImageWithLiveSettingsAndLibrary) {
    ASSERT_TRUE(lib::save_program_file("C:\\VESK\\VESK.EXE"));
    EXPECT_EQ(files["C:\\VESK\\VESK.EXE"], expected_file());
    EXPECT_EQ(files.size(), 1u);  // no temporary file left beside it
    EXPECT_EQ(lib::program_file_size(), expected_file().size());
}

TEST_F(SaveProgram, FullDiskKeepsTheOldFile) {
    disk_free = 700;  // the new file stops short
    EXPECT_FALSE(lib::save_program_file("C:\\VESK\\VESK.EXE"));
    EXPECT_EQ(files["C:\\VESK\\VESK.EXE"], Bytes(100, 0xEE));
    EXPECT_EQ(files.size(), 1u);
}

TEST_F(SaveProgram, NewFileThatCannotTakeTheNameGivesTheOldOneBack) {
    rename_new_fails = true;
    EXPECT_FALSE(lib::save_program_file("C:\\VESK\\VESK.EXE"));
    EXPECT_EQ(files["C:\\VESK\\VESK.EXE"], Bytes(100, 0xEE));
    EXPECT_EQ(files.size(), 1u);
}

TEST_F(SaveProgram, TheBlockClipboardNeverReachesTheFile) {
    FarPtr end = lib::library_end();
    lib::library_append(lib::KIND_CLIPBOARD, 0x14 + 8);
    for (uint16_t i = 0; i < 0x14 + 8; ++i) (end + 3 + i).write8(0x77);
    lib::write_terminator(end + 3 + 0x14 + 8);
    ASSERT_TRUE(lib::save_program_file("C:\\VESK\\VESK.EXE"));
    EXPECT_EQ(files["C:\\VESK\\VESK.EXE"], expected_file());
    EXPECT_EQ(lib::library_count(lib::KIND_CLIPBOARD), 0);
}

}  // namespace
