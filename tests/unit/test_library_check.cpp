// The check of a program file: the damaged-file table on copies of the built VESK.EXE (the
// load-module end mark, then the shared library check), and the start-up's check of the
// library store against a file on the simulated DOS.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "library/file_check.h"
#include "library/program_file.h"
#include "library/store.h"
#include "library/store_check.h"
#include "platform/host/fake_bios.h"
#include "platform/host/fake_dos_files.h"
#include "platform/memory_map.h"

namespace {

using Bytes = std::vector<uint8_t>;
using lib::Damage;

Bytes read_exe() {
    std::ifstream f(std::string(VESK_BINARY_DIR) + "/VESK.EXE", std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}
uint16_t word(const Bytes& d, size_t off) { return uint16_t(d[off] | d[off + 1] << 8); }
void put16(Bytes& d, size_t off, uint16_t v) {
    d[off] = uint8_t(v);
    d[off + 1] = uint8_t(v >> 8);
}
void set_pages(Bytes& f, size_t size) {
    put16(f, 2, uint16_t(size % 512));
    put16(f, 4, uint16_t((size + 511) / 512));
}
void fix_pages(Bytes& f) { set_pages(f, f.size()); }

progfile::ImageLocator locator_of(const Bytes& f) {
    progfile::ImageLocator l;
    std::memcpy(&l, f.data() + progfile::LOCATOR_OFFSET, sizeof l);
    return l;
}

// The shipped file taken apart: the part before the library, and the records (kind and
// payload) in the order the library format documents them.
struct Record {
    uint8_t kind;
    Bytes payload;
};
struct Parts {
    Bytes image;
    std::vector<Record> records;
};

Parts parts_of(const Bytes& f) {
    Parts p;
    size_t pos = progfile::library_offset(locator_of(f));
    p.image.assign(f.begin(), f.begin() + pos);
    while (word(f, pos)) {
        uint16_t n = word(f, pos);
        p.records.push_back({f[pos + 2], Bytes(f.begin() + pos + 3, f.begin() + pos + 3 + n)});
        pos += 3 + n;
    }
    return p;
}

// The file the parts make, with a terminator, `tail` behind it and the page counts of the
// whole.
Bytes file_of(const Parts& p, const Bytes& tail = {}) {
    Bytes f = p.image;
    for (const Record& r : p.records) {
        f.push_back(uint8_t(r.payload.size()));
        f.push_back(uint8_t(r.payload.size() >> 8));
        f.push_back(r.kind);
        f.insert(f.end(), r.payload.begin(), r.payload.end());
    }
    f.push_back(0);
    f.push_back(0);
    f.insert(f.end(), tail.begin(), tail.end());
    fix_pages(f);
    return f;
}

Record font(uint8_t kind, uint16_t height, const char* name) {
    Record r{kind, Bytes(name, name + 16)};
    r.payload.push_back(uint8_t(height));
    r.payload.push_back(uint8_t(height >> 8));
    r.payload.resize(18 + 256 * height, 0x5A);
    return r;
}

// Library offsets of the shipped records: 0 help font, 1-4 layouts, 5-7 fonts, 8 help text.
constexpr uint16_t HELP_FONT = 0, ENGLISH = 1, FONT_8X08 = 5, FONT_8X14 = 6, HELP_TEXT = 8;
constexpr uint32_t CAPACITY = 0x3000 * 16;

uint8_t byte_of(const void* source, uint32_t pos) {
    const auto* f = static_cast<const std::pair<const Bytes*, size_t>*>(source);
    return f->first->at(f->second + pos);  // at(): a read outside the file fails the test
}

struct Verdict {
    bool load_module;  // the end mark matches
    lib::CheckResult library;
};

// What the program and vesktool conclude: the load module first, then the library.
Verdict verdict(const Bytes& f) {
    progfile::ImageLocator loc = locator_of(f);
    Verdict v{progfile::load_module_intact(f.data() + 32, uint32_t(f.size() - 32), loc), {}};
    if (!v.load_module) return v;
    uint32_t at = progfile::library_offset(loc);
    lib::LibraryFile lf{at, uint32_t(f.size()), progfile::header_file_size(f.data()), CAPACITY, true};
    std::pair<const Bytes*, size_t> source{&f, at};
    v.library = lib::check_library(byte_of, &source, lf);
    return v;
}

struct CheckTable : ::testing::Test {
    Bytes shipped = read_exe();
    Parts parts;
    uint32_t lib_at = 0;
    void SetUp() override {
        ASSERT_GT(shipped.size(), 1000u) << "build/VESK.EXE missing";
        parts = parts_of(shipped);
        ASSERT_EQ(parts.records.size(), 9u);
        lib_at = progfile::library_offset(locator_of(shipped));
    }
    Bytes with(const std::function<void(Parts&)>& change, const Bytes& tail = {}) {
        Parts p = parts;
        change(p);
        return file_of(p, tail);
    }
    Bytes bytes_with(const std::function<void(Bytes&)>& change) {
        Bytes f = shipped;
        change(f);
        return f;
    }
    // File offset of record k's length word in the shipped file.
    size_t record_at(size_t k) const {
        size_t pos = lib_at;
        for (size_t i = 0; i < k; ++i) pos += 3 + parts.records[i].payload.size();
        return pos;
    }
};

constexpr int ANY = -1;

}  // namespace

TEST_F(CheckTable, TheShippedFileAndPaddedCopiesAreAccepted) {
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"as built", shipped},
        {"127 bytes of 0x1A behind it, the header as written",
         bytes_with([](Bytes& f) { f.insert(f.end(), 127, 0x1A); })},
        {"1023 zero bytes behind it", bytes_with([](Bytes& f) { f.insert(f.end(), 1023, 0x00); })},
        {"padding the header counts", bytes_with([](Bytes& f) {
             f.insert(f.end(), 100, 0x1A);
             fix_pages(f);
         })},
        {"18 layouts and 18 fonts", with([](Parts& p) {
             Record layout = p.records[ENGLISH];
             for (int i = 0; i < 14; ++i) p.records.push_back(layout);
             for (int i = 0; i < 15; ++i) p.records.push_back(font(0x02, uint16_t(1 + i * 2), "extra           "));
         })},
        {"fonts of heights 1 and 32", with([](Parts& p) {
             p.records.push_back(font(0x82, 1, "one line        "));
             p.records.push_back(font(0x02, 32, "32 lines        "));
         })},
        {"a help text that is only its name", with([](Parts& p) { p.records[HELP_TEXT].payload.resize(16); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Verdict v = verdict(c.file);
        ASSERT_TRUE(v.load_module);
        EXPECT_EQ(v.library.damage, Damage::none) << "record " << v.library.record;
    }
    // The library's own bytes, without the padding: what the next save writes.
    EXPECT_EQ(verdict(cases[1].file).library.size, shipped.size() - lib_at);
}

TEST_F(CheckTable, DamagedFilesAreRefusedWithWhatIsWrong) {
    struct Case {
        const char* what;
        Bytes file;
        Damage damage;
        int record;  // the record named, or ANY
    } cases[] = {
        // Record kinds and sizes.
        {"font height 0", with([](Parts& p) { p.records[FONT_8X08].payload[16] = 0; }), Damage::bad_height, FONT_8X08},
        {"font height 33", with([](Parts& p) {
             p.records[FONT_8X08] = font(0x82, 33, "Vesk:8x08       ");
         }),
         Damage::bad_height, FONT_8X08},
        {"font height not matching its length", with([](Parts& p) { p.records[FONT_8X14].payload[16] = 16; }),
         Damage::wrong_size, FONT_8X14},
        {"font height with a high byte", with([](Parts& p) { p.records[FONT_8X14].payload[17] = 1; }),
         Damage::bad_height, FONT_8X14},
        {"font of 2,067 bytes", with([](Parts& p) { p.records[FONT_8X08].payload.push_back(0); }),
         Damage::wrong_size, FONT_8X08},
        {"font shorter than its name and height", with([](Parts& p) { p.records[FONT_8X08].payload.resize(17); }),
         Damage::wrong_size, FONT_8X08},
        {"help font of 16 lines", with([](Parts& p) { p.records[HELP_FONT] = font(0x04, 16, "8x8 Help Font   "); }),
         Damage::bad_height, HELP_FONT},
        {"layout of 121 bytes", with([](Parts& p) { p.records[ENGLISH].payload.pop_back(); }), Damage::wrong_size,
         ENGLISH},
        {"layout of 123 bytes", with([](Parts& p) { p.records[ENGLISH].payload.push_back(0x20); }),
         Damage::wrong_size, ENGLISH},
        {"help text shorter than its name", with([](Parts& p) { p.records[HELP_TEXT].payload.resize(15); }),
         Damage::wrong_size, HELP_TEXT},
        {"kind 0x00", with([](Parts& p) { p.records[ENGLISH].kind = 0x00; }), Damage::unknown_kind, ENGLISH},
        {"kind 0x08 (the block clipboard is never saved)", with([](Parts& p) { p.records[ENGLISH].kind = 0x08; }),
         Damage::unknown_kind, ENGLISH},
        {"kind 0xFF", with([](Parts& p) { p.records[ENGLISH].kind = 0xFF; }), Damage::unknown_kind, ENGLISH},
        {"kind 0x03 (two kinds)", with([](Parts& p) { p.records[ENGLISH].kind = 0x03; }), Damage::unknown_kind,
         ENGLISH},
        {"kind 0x21 (bit 5)", with([](Parts& p) { p.records[ENGLISH].kind = 0x21; }), Damage::unknown_kind, ENGLISH},
        {"marked help font", with([](Parts& p) { p.records[HELP_FONT].kind = 0x84; }), Damage::marked_kind,
         HELP_FONT},
        {"marked help text", with([](Parts& p) { p.records[HELP_TEXT].kind = 0x90; }), Damage::marked_kind,
         HELP_TEXT},
        // Counts.
        {"19 layouts", with([](Parts& p) {
             for (int i = 0; i < 15; ++i) p.records.push_back(p.records[ENGLISH]);
         }),
         Damage::too_many_layouts, 8 + 15},
        {"19 fonts", with([](Parts& p) {
             for (int i = 0; i < 16; ++i) p.records.push_back(font(0x02, 8, "extra           "));
         }),
         Damage::too_many_fonts, 8 + 16},
        // The records inside the file.
        {"no terminator", bytes_with([](Bytes& f) {
             f.resize(f.size() - 2);
             fix_pages(f);
         }),
         Damage::cut_short, 9},
        {"half a terminator", bytes_with([](Bytes& f) {
             f.resize(f.size() - 1);
             fix_pages(f);
         }),
         Damage::cut_short, 9},
        {"cut inside the last record", bytes_with([](Bytes& f) {
             f.resize(f.size() - 100);
             fix_pages(f);
         }),
         Damage::runs_past_end, HELP_TEXT},
        {"cut inside the last record, header as before", bytes_with([](Bytes& f) { f.resize(f.size() - 100); }),
         Damage::runs_past_end, HELP_TEXT},
        {"length word far past the end", bytes_with([&](Bytes& f) { put16(f, record_at(ENGLISH), 0xFFF0); }),
         Damage::runs_past_end, ENGLISH},
        {"the load module only", bytes_with([&](Bytes& f) {
             f.resize(lib_at);
             fix_pages(f);
         }),
         Damage::no_library, 0},
        {"more than the library store holds", with([](Parts& p) {
             for (int i = 0; i < 4; ++i) p.records.push_back({0x10, Bytes(0xFFF0, 'h')});
         }),
         Damage::too_big, 8 + 3},
        // Behind the terminator.
        {"a record behind the terminator", bytes_with([&](Bytes& f) {
             const Record& l = parts.records[ENGLISH];
             f.insert(f.end(), {uint8_t(l.payload.size()), 0, l.kind});
             f.insert(f.end(), l.payload.begin(), l.payload.end());
             f.insert(f.end(), {0, 0});
             fix_pages(f);
         }),
         Damage::trailing_bytes, ANY},
        {"a record behind the terminator, header as before", bytes_with([&](Bytes& f) {
             const Record& l = parts.records[ENGLISH];
             f.insert(f.end(), {uint8_t(l.payload.size()), 0, l.kind});
             f.insert(f.end(), l.payload.begin(), l.payload.end());
             f.insert(f.end(), {0, 0});
         }),
         Damage::trailing_bytes, ANY},
        {"padding with one other byte", bytes_with([](Bytes& f) {
             f.insert(f.end(), 60, 0x1A);
             f.push_back('x');
             f.insert(f.end(), 60, 0x1A);
         }),
         Damage::trailing_bytes, ANY},
        {"1024 bytes of padding", bytes_with([](Bytes& f) { f.insert(f.end(), 1024, 0x00); }),
         Damage::trailing_bytes, ANY},
        // The header's page counts.
        {"header one page longer than the file", bytes_with([](Bytes& f) { put16(f, 4, uint16_t(word(f, 4) + 1)); }),
         Damage::header_long, ANY},
        {"header a byte longer than the file", bytes_with([](Bytes& f) { set_pages(f, f.size() + 1); }),
         Damage::header_long, ANY},
        {"header ending inside the help text", bytes_with([](Bytes& f) { set_pages(f, f.size() - 600); }),
         Damage::header_short, HELP_TEXT},
        {"header ending inside the load module", bytes_with([](Bytes& f) { put16(f, 4, 20); }),
         Damage::header_short, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Verdict v = verdict(c.file);
        ASSERT_TRUE(v.load_module);
        EXPECT_EQ(v.library.damage, c.damage);
        if (c.record != ANY) EXPECT_EQ(v.library.record, c.record);
    }
}

TEST_F(CheckTable, TheDamageIsPlacedExactly) {
    // A kind byte: the record's offset and the byte itself.
    Verdict v = verdict(with([](Parts& p) { p.records[FONT_8X14].kind = 0x40; }));
    EXPECT_EQ(v.library.at, record_at(FONT_8X14) - lib_at);
    EXPECT_EQ(v.library.kind, 0x40);
    // A font of the wrong size: its length and height word.
    v = verdict(with([](Parts& p) { p.records[FONT_8X08].payload.push_back(0); }));
    EXPECT_EQ(v.library.length, 0x813);
    EXPECT_EQ(v.library.height, 8);
    // Padding: the first byte that is not padding, and the library's own end.
    Bytes f = shipped;
    f.insert(f.end(), {0x1A, 0x00, 0x1A, 0x41});
    v = verdict(f);
    EXPECT_EQ(v.library.at, shipped.size() + 3 - lib_at);
    EXPECT_EQ(v.library.size, shipped.size() - lib_at);
}

TEST_F(CheckTable, ChangedCodeOrLocatorFailsTheLoadModule) {
    progfile::ImageLocator loc = locator_of(shipped);
    size_t mark = 32 + progfile::load_end_offset(loc);
    ASSERT_EQ(std::string(shipped.begin() + mark + 12, shipped.begin() + mark + 16), "VEnd");
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"a flipped code byte", bytes_with([](Bytes& f) { f[32 + 0x1000] ^= 0x01; })},
        {"the last code byte", bytes_with([&](Bytes& f) { f[32 + loc.data_para * 16 - 1] ^= 0x80; })},
        {"the locator's settings offset", bytes_with([](Bytes& f) { f[progfile::LOCATOR_OFFSET + 8] ^= 0x02; })},
        {"the locator's memory need", bytes_with([](Bytes& f) { f[progfile::LOCATOR_OFFSET + 10] ^= 0x01; })},
        {"the locator's data paragraph", bytes_with([](Bytes& f) { f[progfile::LOCATOR_OFFSET + 4] ^= 0x01; })},
        {"the end mark's checksum", bytes_with([&](Bytes& f) { f[mark] ^= 0x01; })},
        {"the end mark's tag", bytes_with([&](Bytes& f) { f[mark + 15] = 'x'; })},
        {"cut inside the data", bytes_with([](Bytes& f) { f.resize(21936); })},
        {"cut 16 bytes before the library", bytes_with([&](Bytes& f) { f.resize(lib_at - 16); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(verdict(c.file).load_module);
    }
    // The data in front of the end mark is not covered: the settings block changes with
    // every save.
    Bytes settings_changed = shipped;
    settings_changed[progfile::settings_file_offset(loc) + 6] ^= 1;
    EXPECT_TRUE(verdict(settings_changed).load_module);
}

// ---- the start-up's check of the store against the program file

namespace {

constexpr char PROGRAM[] = "C:\\VESK.EXE";

struct StoreCheck : ::testing::Test {
    sim::FakeBios bios;
    sim::FakeDosFiles disk;
    Bytes library;  // records and terminator, what DOS loaded
    uint32_t offset = memory_map::library_file_offset();

    void SetUp() override {
        bios.install();
        disk.attach(bios);
        lib::set_store(FarPtr::at(memory_map::library_store()));
        // Two records: a layout and a font of 4 lines.
        library = {0x7A, 0x00, 0x81};
        library.resize(3 + 0x7A, 0x20);
        Bytes f = {0x12, 0x04, 0x02};
        f.resize(3 + 0x412, 0x11);
        f[3 + 16] = 4;
        f[3 + 17] = 0;
        library.insert(library.end(), f.begin(), f.end());
        library.insert(library.end(), {0, 0});
    }
    // The program file: `header_size` in its page counts, the load module, the library and
    // `tail`; DOS loaded what the page counts cover into the store, and whatever was in
    // memory lies behind it.
    void put_file(const Bytes& tail, uint32_t header_size) {
        Bytes file(offset, 0xCC);
        file.insert(file.end(), library.begin(), library.end());
        file.insert(file.end(), tail.begin(), tail.end());
        set_pages(file, header_size);
        disk.nodes.clear();
        disk.add_file(PROGRAM, file);
        FarPtr store = lib::store_start();
        for (uint32_t i = 0; i < 0x3000; ++i) (store + i).write8(0xE9);  // stale memory
        uint32_t loaded = std::min<uint32_t>(header_size, uint32_t(file.size())) - offset;
        for (uint32_t i = 0; i < loaded; ++i) (store + i).write8(file[offset + i]);
    }
    uint32_t exact() const { return offset + uint32_t(library.size()); }
};

}  // namespace

TEST_F(StoreCheck, PaddingBeyondThePageCountsIsReadFromTheFile) {
    put_file(Bytes(200, 0x1A), exact());  // a transfer's padding DOS did not load
    lib::CheckResult r = lib::check_store_against(PROGRAM);
    EXPECT_EQ(r.damage, Damage::none);
    EXPECT_EQ(r.size, library.size());
    EXPECT_EQ(disk.open_handles(), 0u);

    Bytes junk(200, 0x1A);
    junk[150] = 'x';
    put_file(junk, exact());
    r = lib::check_store_against(PROGRAM);
    EXPECT_EQ(r.damage, Damage::trailing_bytes);
    EXPECT_EQ(r.at, library.size() + 150);

    put_file(Bytes(2000, 0x00), exact());  // more than padding: refused unread
    EXPECT_EQ(lib::check_store_against(PROGRAM).damage, Damage::trailing_bytes);
}

TEST_F(StoreCheck, PageCountsAgainstTheFile) {
    put_file({}, exact() + 1);
    EXPECT_EQ(lib::check_store_against(PROGRAM).damage, Damage::header_long);
    put_file({}, exact() - 10);  // DOS loaded the library without its last bytes
    lib::CheckResult r = lib::check_store_against(PROGRAM);
    EXPECT_EQ(r.damage, Damage::header_short);
    EXPECT_EQ(r.record, 1);
}

TEST_F(StoreCheck, AFileThatCannotBeReadLeavesTheRecordsToCheck) {
    put_file(Bytes(40, 0x1A), exact());
    disk.nodes.clear();
    EXPECT_EQ(lib::check_store_against(PROGRAM).damage, Damage::none);  // the stale bytes behind are not looked at
    EXPECT_EQ(lib::check_store_against(nullptr).damage, Damage::none);
    library[2] = 0x08;
    put_file({}, exact());
    disk.nodes.clear();
    EXPECT_EQ(lib::check_store_against(PROGRAM).damage, Damage::unknown_kind);

    // A header read that fails with error 20h (a sharing violation; 20h is also the header's
    // 32 bytes) is no header.
    library[2] = 0x81;
    put_file({}, exact() + 1);  // page counts one byte long: refused if they were read
    auto serve = bios.extra_dos;
    bios.extra_dos = [&](Regs& r) {
        if (r.ah != 0x3F) return serve(r);
        r.ax = 0x20;
        r.eflags |= FLAG_CF;
        return true;
    };
    EXPECT_EQ(lib::check_store_against(PROGRAM).damage, Damage::none);
    bios.extra_dos = serve;
    EXPECT_EQ(disk.open_handles(), 0u);
}
