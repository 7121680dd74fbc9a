// Save Changes on a simulated DOS file system: the file written, the old file kept on a
// full disk or a failing rename, a read-only program file left alone, and temporary names
// that never reuse a name something else has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/settings_block.h"
#include "library/format.h"
#include "library/program_file.h"
#include "library/save_program.h"
#include "library/store.h"
#include "platform/host/fake_bios.h"
#include "platform/host/fake_dos_files.h"
#include "platform/memory_map.h"

namespace {

using Bytes = std::vector<uint8_t>;
using lib::SaveResult;

constexpr char PROGRAM[] = "C:\\VESK\\VESK.EXE";
// The trailing backslash lets a bare file name be appended directly, and it makes names() skip the
// directory entry itself, whose path ends without one.
const std::string DIR = "C:\\VESK\\";

// Each test gets its own fake BIOS and disk, but the settings block, the emulated memory and the
// library store lie outside the fixture. SetUp therefore rebuilds them, and TearDown puts the
// settings back.
struct SaveProgram : ::testing::Test {
    sim::FakeBios bios;
    sim::FakeDosFiles disk;
    data::SettingsBlock saved_settings;
    // 100 bytes of 0xEE are far shorter than the new file, which exceeds 1120 bytes, so an old
    // file and a new or partial one cannot be confused.
    const Bytes old_program = Bytes(100, 0xEE);

    // Sizes are in paragraphs of 16 bytes: 4 give 64 bytes of code and 0x40 give 1024 of data.
    // SETTINGS_OFF is a byte offset into the data.
    static constexpr uint16_t CODE_PARAS = 4, DATA_PARAS = 0x40, SETTINGS_OFF = 16;

    void SetUp() override {
        bios.install();
        disk.attach(bios);
        // The copy has to be taken before numlock_state is changed further down, or TearDown would
        // restore the changed value.
        saved_settings = data::settings_block;
        // A small program: 64 bytes of code with its locator, 1 KB of data holding the
        // settings block, a library of one layout.
        uint16_t cs = uint16_t(platform::psp_segment() + 0x10);
        // The fill runs from 0xC0 to 0xFF without wrapping. It must come before the locator is
        // copied to offset 2, which overwrites part of it.
        for (uint16_t i = 0; i < CODE_PARAS * 16; ++i) sim::pc().at(cs, i) = uint8_t(0xC0 + i);
        progfile::ImageLocator loc = {{'V', 'I', 'm', 'g'}, CODE_PARAS, DATA_PARAS, SETTINGS_OFF, 0x3000};
        platform::copy_to_far(cs, 2, &loc, sizeof loc);
        // The image copy holds this pattern even where the settings belong, so the save has to
        // take them from the live block. Values wrap at 256: byte 86 is 258, stored as 2.
        for (uint16_t i = 0; i < DATA_PARAS * 16; ++i) sim::pc().at(memory_map::image_copy(), i) = uint8_t(i * 3);
        lib::set_store(FarPtr::at(memory_map::library_store()));
        lib::write_terminator(lib::store_start());
        // A record is a three-byte head, length word then kind, followed by its payload. The
        // payload and the zero word ending the library are written here by hand.
        FarPtr rec = lib::library_append(lib::KIND_LAYOUT | lib::KIND_MARKED, lib::LAYOUT_PAYLOAD);
        for (uint16_t i = 0; i < lib::LAYOUT_PAYLOAD; ++i) (rec + 3 + i).write8(uint8_t(i));
        lib::write_terminator(rec + 3 + lib::LAYOUT_PAYLOAD);
        data::settings_block.numlock_state = 0;
        put_disk(0x20);
    }
    void TearDown() override { data::settings_block = saved_settings; }

    Bytes expected_file() const {
        Bytes f(32);
        // The header and image take 32 + (4 + 64) * 16 = 1120 bytes. The library adds a record
        // head of 3, the payload and a terminator of 2.
        uint32_t size = 32 + (CODE_PARAS + DATA_PARAS) * 16 + 3 + lib::LAYOUT_PAYLOAD + 2;
        progfile::fill_header(f.data(), size, 0x3000);
        for (uint16_t i = 0; i < CODE_PARAS * 16; ++i) f.push_back(sim::pc().at(uint16_t(platform::psp_segment() + 0x10), i));
        for (uint16_t i = 0; i < DATA_PARAS * 16; ++i) f.push_back(uint8_t(i * 3));
        const uint8_t* s = reinterpret_cast<const uint8_t*>(&data::settings_block);
        // The settings replace the pattern from file offset 32 + 64 + 16 = 112.
        std::copy(s, s + sizeof(data::SettingsBlock), f.begin() + 32 + CODE_PARAS * 16 + SETTINGS_OFF);
        // The length word goes out low byte first with a zero high byte, which holds only while
        // LAYOUT_PAYLOAD is below 256.
        f.push_back(lib::LAYOUT_PAYLOAD);
        f.push_back(0);
        f.push_back(lib::KIND_LAYOUT | lib::KIND_MARKED);
        for (uint16_t i = 0; i < lib::LAYOUT_PAYLOAD; ++i) f.push_back(uint8_t(i));
        f.push_back(0);
        f.push_back(0);
        return f;
    }
    // The disk: the program's directory holding the old program file with `attr`.
    void put_disk(uint8_t attr) {
        // Only the files and directories are reset, so a test can call this again midway. The call
        // log, free space and host_read_only list keep their state and must be cleared separately.
        disk.nodes.clear();
        disk.add_dir("C:\\VESK");
        disk.add_file(PROGRAM, old_program, attr);
    }
    Bytes contents(const std::string& path) {
        // A missing file reads as empty, so this alone cannot tell it from a file of length zero;
        // attributes() can, by returning -1.
        Bytes* d = disk.data(path);
        return d ? *d : Bytes{};
    }
    int attributes(const std::string& path) {
        sim::FakeDosFiles::Node* n = disk.find(path);
        return n ? n->attributes : -1;
    }
    // The sign check matters because -1 has bit 0x10 set, so a missing path would otherwise pass
    // for a directory.
    bool is_dir(const std::string& path) { return attributes(path) >= 0 && (attributes(path) & 0x10); }
    // The entries of the program's directory, a directory's with a backslash.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& n : disk.nodes)
            if (n.path.starts_with(DIR)) out.push_back(n.path + (n.attributes & 0x10 ? "\\" : ""));
        return out;
    }
    size_t files() const {
        size_t k = 0;
        // This counts files on the whole disk, the program included, and leaves directories out.
        for (auto& n : disk.nodes) k += !(n.attributes & 0x10);
        return k;
    }
    // The function numbers (AH) of the calls the disk served.
    std::vector<uint8_t> functions() const {
        std::vector<uint8_t> out;
        for (uint16_t ax : disk.calls) out.push_back(uint8_t(ax >> 8));
        return out;
    }
    // Nothing but the program file (unchanged) and what the test put there.
    void expect_untouched(const std::vector<std::string>& others) {
        EXPECT_EQ(contents(PROGRAM), old_program);
        std::vector<std::string> want = {PROGRAM};
        want.insert(want.end(), others.begin(), others.end());
        // Both lists are sorted because the order of entries on the disk does not matter here.
        // Directories in `others` need their trailing backslash to match names().
        std::sort(want.begin(), want.end());
        std::vector<std::string> have = names();
        std::sort(have.begin(), have.end());
        EXPECT_EQ(have, want);
        EXPECT_EQ(disk.open_handles(), 0u) << "a file was left open";
    }
};

TEST_F(SaveProgram, WritesHeaderCodeImageWithLiveSettingsAndLibrary) {
    ASSERT_EQ(lib::save_program_file(PROGRAM), SaveResult::saved);
    EXPECT_EQ(contents(PROGRAM), expected_file());
    EXPECT_EQ(names(), std::vector<std::string>{PROGRAM});  // no temporary file left beside it
    EXPECT_EQ(lib::program_file_size(), expected_file().size());
    EXPECT_EQ(disk.open_handles(), 0u);
}

TEST_F(SaveProgram, FullDiskKeepsTheOldFile) {
    disk.disk_free = 700;  // the new file stops short
    EXPECT_EQ(lib::save_program_file(PROGRAM), SaveResult::failed);
    expect_untouched({});
    // Free space returns to exactly 700 only if the partial file was deleted, not merely closed.
    EXPECT_EQ(disk.disk_free, 700u) << "the partial file's room was given back";
}

TEST_F(SaveProgram, NewFileThatCannotTakeTheNameGivesTheOldOneBack) {
    // This rename comes last, when the program already bears its VESKOLD name, so the save has to
    // rename it back as well as delete the new file.
    disk.fail_rename_from = "VESKNEW";
    EXPECT_EQ(lib::save_program_file(PROGRAM), SaveResult::failed);
    expect_untouched({});
}

TEST_F(SaveProgram, TheBlockClipboardNeverReachesTheFile) {
    // The end is taken before the append because the new record starts where the terminator stood.
    FarPtr end = lib::library_end();
    lib::library_append(lib::KIND_CLIPBOARD, 0x14 + 8);
    for (uint16_t i = 0; i < 0x14 + 8; ++i) (end + 3 + i).write8(0x77);
    lib::write_terminator(end + 3 + 0x14 + 8);
    ASSERT_EQ(lib::save_program_file(PROGRAM), SaveResult::saved);
    EXPECT_EQ(contents(PROGRAM), expected_file());
    // The clipboard record must be gone from the library in memory too, not just from the file.
    EXPECT_EQ(lib::library_count(lib::KIND_CLIPBOARD), 0);
}

TEST_F(SaveProgram, ReadOnlyProgramFileIsNotWritten) {
    struct Case {
        const char* what;
        uint8_t attr;
        bool host_read_only;
    } cases[] = {
        {"read-only attribute", 0x21, false},
        {"read-only and hidden", 0x23, false},
        {"a host file DOSBox cannot write", 0x20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_disk(c.attr);
        disk.host_read_only.clear();
        // The attribute 0x20 looks writable here, so only an attempt to open the file can reveal
        // the refusal.
        if (c.host_read_only) disk.host_read_only.push_back(PROGRAM);
        disk.calls.clear();
        EXPECT_EQ(lib::save_program_file(PROGRAM), SaveResult::read_only);
        expect_untouched({});
        EXPECT_EQ(attributes(PROGRAM), c.attr);
        // DOS functions 0x43, 0x3D and 0x3E are attributes, open and close. Nothing else may be
        // called, so no create, write, rename or delete takes place.
        for (uint8_t ah : functions()) EXPECT_TRUE(ah == 0x43 || ah == 0x3D || ah == 0x3E) << std::hex << int(ah);
    }
}

TEST_F(SaveProgram, TheNewFileGetsTheOldFilesAttributes) {
    put_disk(0x06);  // hidden, system, no archive bit
    ASSERT_EQ(lib::save_program_file(PROGRAM), SaveResult::saved);
    EXPECT_EQ(contents(PROGRAM), expected_file());
    EXPECT_EQ(attributes(PROGRAM), 0x06);
}

TEST_F(SaveProgram, NamesInTheWayAreLeftAloneAndOthersTaken) {
    const Bytes mine = {'m', 'i', 'n', 'e'};
    struct Named {
        const char* name;
        uint8_t attr;
    };
    // Candidates are tried as $$$, then $$1 upwards, separately for each of the two names. In the
    // fourth case VESKNEW has $$$, $$1 and $$2 taken and gets $$3, while VESKOLD has only $$$
    // taken and gets $$1.
    struct Case {
        const char* what;
        std::vector<Named> files;
        std::vector<std::string> dirs;
        std::vector<std::string> temporaries_used;  // the new file's name, the old file's
    } cases[] = {
        {"read-only new name", {{"VESKNEW.$$$", 0x21}}, {}, {"VESKNEW.$$1", "VESKOLD.$$$"}},
        {"read-only old name", {{"VESKOLD.$$$", 0x21}}, {}, {"VESKNEW.$$$", "VESKOLD.$$1"}},
        {"directories of both names", {}, {"VESKNEW.$$$", "VESKOLD.$$$"}, {"VESKNEW.$$1", "VESKOLD.$$1"}},
        {"plain leftovers and more", {{"VESKNEW.$$1", 0x21}, {"VESKNEW.$$$", 0x20}, {"VESKOLD.$$$", 0x20}},
         {"VESKNEW.$$2"}, {"VESKNEW.$$3", "VESKOLD.$$1"}},
        // Neither read-only nor archive: only the hidden and system bits show them.
        {"hidden new name, hidden system old name", {{"VESKNEW.$$$", 0x02}, {"VESKOLD.$$$", 0x06}}, {},
         {"VESKNEW.$$1", "VESKOLD.$$1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_disk(0x20);
        std::vector<std::string> theirs;
        for (const Named& f : c.files) disk.add_file(DIR + f.name, mine, f.attr), theirs.push_back(DIR + f.name);
        for (auto& n : c.dirs) disk.add_dir(DIR + n);
        // Record the names the save creates and renames to.
        std::vector<std::string> created;
        disk.calls.clear();
        // The disk's own handler is kept so the recorder can pass every call on to it. It is put
        // back after the save because the recorder refers to `created`, which lasts for one case
        // only.
        auto serve = bios.extra_dos;
        bios.extra_dos = [&](Regs& r) {
            // Names are noted before the call is served, so failed attempts would be listed too.
            // Creates pass the name in DX, while rename passes the new name in DI.
            if (r.ah == 0x5B || r.ah == 0x3C) created.push_back(static_cast<const char*>(platform::near_ptr(r.dx)));
            if (r.ah == 0x56) created.push_back(static_cast<const char*>(platform::near_ptr(r.di)));
            return serve(r);
        };
        ASSERT_EQ(lib::save_program_file(PROGRAM), SaveResult::saved);
        bios.extra_dos = serve;
        EXPECT_EQ(contents(PROGRAM), expected_file());
        for (const Named& f : c.files) {
            EXPECT_EQ(contents(DIR + f.name), mine) << f.name;
            EXPECT_EQ(attributes(DIR + f.name), f.attr) << f.name;
        }
        for (auto& n : c.dirs) EXPECT_TRUE(is_dir(DIR + n)) << n;
        // Directories are not in `theirs` because files() does not count them; the 1 is the
        // program.
        EXPECT_EQ(files(), 1 + theirs.size()) << "a temporary file was left";
        // One create and two renames make three, so no create or rename was tried on an occupied
        // name. The check also guards the indexing below.
        ASSERT_EQ(created.size(), 3u);
        EXPECT_EQ(created[0], DIR + c.temporaries_used[0]);   // the new file
        EXPECT_EQ(created[1], DIR + c.temporaries_used[1]);   // the program, renamed
        EXPECT_EQ(created[2], PROGRAM);                        // the new file, renamed
        // Function 0x3C empties a file that already exists, whereas 0x5B fails on one.
        for (uint8_t ah : functions()) EXPECT_NE(ah, 0x3C) << "a truncating create";
    }
}

TEST_F(SaveProgram, NoFreeTemporaryNameFailsWithoutTouchingAnything) {
    std::vector<std::string> theirs = {DIR + "VESKNEW.$$$"};
    disk.add_file(DIR + "VESKNEW.$$$", {1}, 0x21);
    std::vector<std::string> others = theirs;
    // With $$$ a file and $$1 to $$9 directories, all ten candidates are occupied.
    for (char d = '1'; d <= '9'; ++d) disk.add_dir(DIR + "VESKNEW.$$" + d), others.push_back(DIR + "VESKNEW.$$" + d + "\\");
    EXPECT_EQ(lib::save_program_file(PROGRAM), SaveResult::failed);
    expect_untouched(others);

    // With a new name free but none for the old file, the new one is removed again.
    put_disk(0x20);
    // VESKNEW.$$$ is occupied again, so the new file takes $$1, and that name must be absent from
    // the final listing.
    disk.add_file(DIR + "VESKNEW.$$$", {1}, 0x21);
    disk.add_file(DIR + "VESKOLD.$$$", {2}, 0x21);
    others = {DIR + "VESKNEW.$$$", DIR + "VESKOLD.$$$"};
    for (char d = '1'; d <= '9'; ++d) disk.add_dir(DIR + "VESKOLD.$$" + d), others.push_back(DIR + "VESKOLD.$$" + d + "\\");
    EXPECT_EQ(lib::save_program_file(PROGRAM), SaveResult::failed);
    expect_untouched(others);
}

}  // namespace
