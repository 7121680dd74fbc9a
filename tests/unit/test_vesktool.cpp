// vesktool on copies of the built VESK.EXE: round trips, object files, PSF import, options,
// hot keys, refusals of damaged files and of changes that are not allowed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "library/format.h"
#include "library/program_file.h"
#include "vesktool/commands.h"
#include "vesktool/program.h"
#include "vesktool/settings.h"
#include "vesktool_fixture.h"

namespace {

using namespace vesktool_test;

// The header a program file of this size must carry: page counts, the start-up stack behind
// the load module, the minimum allocation covering the run, the tag.
void expect_header_fits(const Bytes& exe) {
    ASSERT_GT(exe.size(), 64u);
    EXPECT_EQ(exe[0], 'M');
    EXPECT_EQ(exe[1], 'Z');
    EXPECT_EQ(word(exe, 2), exe.size() % 512);
    EXPECT_EQ(word(exe, 4), (exe.size() + 511) / 512);
    EXPECT_EQ(word(exe, 6), 0);
    EXPECT_EQ(word(exe, 8), 2);
    uint32_t load_paras = uint32_t(exe.size() - 32 + 15) / 16;
    EXPECT_EQ(word(exe, 0x0E), load_paras);
    EXPECT_EQ(load_paras + word(exe, 0x0A), locator_of(exe).need_paras);
    EXPECT_EQ(word(exe, 0x0C), 0xA000);
    EXPECT_EQ(std::string(exe.begin() + 0x1C, exe.begin() + 0x20), "Vesk");
    EXPECT_EQ(exe[exe.size() - 2], 0);
    EXPECT_EQ(exe[exe.size() - 1], 0);
}

// Page counts for a file of the given size, as a damaged-file fixture that should only be
// refused for its library needs them.
void fix_page_counts(Bytes& exe) {
    put16(exe, 2, uint16_t(exe.size() % 512));
    put16(exe, 4, uint16_t((exe.size() + 511) / 512));
}

Bytes psf1(uint8_t mode, uint8_t height) {
    Bytes f = {0x36, 0x04, mode, height};
    uint32_t count = (mode & 1) ? 512 : 256;
    for (uint32_t g = 0; g < count; ++g)
        for (uint32_t r = 0; r < height; ++r) f.push_back(pattern(g, r));
    return f;
}

Bytes psf2(uint32_t count, uint32_t height, uint32_t width, bool unicode_table = false) {
    uint32_t row_bytes = (width + 7) / 8;
    Bytes f = {0x72, 0xb5, 0x4a, 0x86};
    for (uint32_t v : {0u, 32u, unicode_table ? 1u : 0u, count, height * row_bytes, height, width})
        for (int i = 0; i < 4; ++i) f.push_back(uint8_t(v >> (8 * i)));
    for (uint32_t g = 0; g < count; ++g)
        for (uint32_t b = 0; b < height * row_bytes; ++b) f.push_back(pattern(g, b));
    if (unicode_table) f.insert(f.end(), {0x41, 0x00, 0xFF});
    return f;
}

// A layout body with valid settings markers and a distinct byte everywhere else.
Bytes layout_body(uint8_t seed) {
    Bytes b(106);
    for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(seed + i);
    b[0] = b[53] = 0xFF;
    return b;
}


TEST(ToolLimits, LibraryCapacityIsTheStoreTheDosLinkReserves) {
    std::ifstream map(std::string(VESK_BINARY_DIR) + "/dos/vesk.map");
    ASSERT_TRUE(map) << "build/dos/vesk.map missing";
    std::string line;
    while (std::getline(map, line)) {
        size_t at = line.find("__library_capacity_paras = ");
        if (at == std::string::npos) continue;
        unsigned long paras = std::stoul(line.substr(at + 27), nullptr, 16);
        EXPECT_EQ(vesktool::LIBRARY_CAPACITY, paras * 16);
        return;
    }
    FAIL() << "no __library_capacity_paras in the link map";
}

TEST_F(Tool, WritingBackAnUnchangedLibraryReproducesTheFileExactly) {
    // mark of an already marked object changes nothing; unmark and mark again rewrites the
    // whole file through the writer and must give the shipped bytes back.
    ASSERT_EQ(tool({"unmark", exe, "Vesk:8x16"}).status, 0);
    EXPECT_EQ(records(now())[7].kind, 0x02);
    ASSERT_EQ(tool({"mark", exe, "8"}).status, 0);
    EXPECT_EQ(now(), shipped);
}

TEST_F(Tool, ExtractThenAddGivesTheSameBytes) {
    struct Case {
        const char* object;
        const char* file;
        const char* added_name;
        size_t size;
    } cases[] = {
        {"Vesk:8x14", "copy14.fnt", "copy14", 256 * 14},
        {"Vesk:Russian", "ru.kbd", "ru_1", 106},
        {"1", "help.fnt", "help", 256 * 8},  // the help font, by number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        ASSERT_EQ(tool({"extract", exe, c.object, path(c.file)}).status, 0);
        Bytes extracted = read_bytes(path(c.file));
        ASSERT_EQ(extracted.size(), c.size);
        ASSERT_EQ(tool({"add", exe, path(c.file)}).status, 0);
        Bytes file = now();
        expect_header_fits(file);
        Rec added = records(file).back();
        EXPECT_EQ(added.name, padded(c.added_name));
        Bytes body(added.payload.begin() + (c.size == 106 ? 16 : 18), added.payload.end());
        EXPECT_EQ(body, extracted);
        ASSERT_EQ(tool({"extract", exe, c.added_name, path(std::string("again-") + c.file)}).status, 0);
        EXPECT_EQ(read_bytes(path(std::string("again-") + c.file)), extracted);
    }
    // The shipped glyphs of Vesk:8x14 are those of object 7.
    Rec f14 = records(now())[6];
    EXPECT_EQ(glyphs_of(f14), read_bytes(path("copy14.fnt")));
}

TEST_F(Tool, ExtractRefusesTheHelpTextAndAnExistingFileUnlessForced) {
    expect_refused(tool({"extract", exe, "Vesk HelpText!!!", path("t.fnt")}), "only fonts and layouts", shipped);
    put("taken.kbd", {1, 2, 3});
    Result r = tool({"extract", exe, "Vesk:English", path("taken.kbd")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_bytes(path("taken.kbd")), (Bytes{1, 2, 3}));
    EXPECT_EQ(tool({"extract", "--force", exe, "Vesk:English", path("taken.kbd")}).status, 0);
    EXPECT_EQ(read_bytes(path("taken.kbd")).size(), 106u);
}

TEST_F(Tool, FontFilesOfEveryValidSizeAreAddedAndOthersRefused) {
    struct Case {
        size_t size;
        int height;  // 0 = refused
    } cases[] = {{256, 1}, {3584, 14}, {4096, 16}, {8192, 32}, {0, 0}, {255, 0}, {3585, 0}, {8448, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Bytes glyphs(c.size);
        for (size_t i = 0; i < c.size; ++i) glyphs[i] = uint8_t(i * 13);
        std::string name = "f" + std::to_string(c.size);
        std::string in = put(name + ".fnt", glyphs);
        Bytes before = now();
        Result r = tool({"add", exe, in});
        if (!c.height) {
            expect_refused(r, "invalid font file", before);
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.err;
        Rec rec = records(now()).back();
        EXPECT_EQ(rec.kind, 0x02);  // a font, not marked
        EXPECT_EQ(rec.name, padded(name));
        EXPECT_EQ(rec.length, 0x12 + 256 * c.height);
        EXPECT_EQ(word(rec.payload, 16), c.height);
        EXPECT_EQ(glyphs_of(rec), glyphs);
    }
}

TEST_F(Tool, PsfFontsGiveTheirFirst256GlyphsAndOtherWidthsAreRefused) {
    struct Case {
        const char* file;
        Bytes font;
        uint16_t height;  // 0 = refused
        const char* phrase;
    } cases[] = {
        {"cyr8.psf", psf1(0, 8), 8, ""},
        {"cyr14.psf", psf1(0, 14), 14, ""},
        {"big512.psfu", psf1(1, 16), 16, ""},         // 512 glyphs
        {"Uni2-Fixed1.psf", psf2(256, 1, 8), 1, ""},
        {"tall.psf", psf2(512, 32, 8), 32, ""},        // 512 glyphs
        {"cut-table.psf", psf2(512, 32, 8, true), 0, "the Unicode table ends at glyph 1 of 512"},
        {"wide.psf", psf2(256, 16, 9), 0, "9 pixels wide"},
        {"few.psf", psf2(255, 16, 8), 0, "256 needed"},
        {"high.psf", psf2(256, 33, 8), 0, "outside 1 to 32"},
        {"junk.psf", Bytes(300, 0x55), 0, "not a .fnt or .kbd file"},
        {"packed.psf.gz", Bytes{0x1F, 0x8B, 8, 0}, 0, "gzip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Bytes before = now();
        Result r = tool({"add", exe, put(c.file, c.font)});
        if (!c.height) {
            expect_refused(r, c.phrase, before);
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.err;
        Rec rec = records(now()).back();
        EXPECT_EQ(rec.kind, 0x02);
        std::string stem(c.file);
        EXPECT_EQ(rec.name, padded(stem.substr(0, stem.find('.')).substr(0, 16)));
        EXPECT_EQ(word(rec.payload, 16), c.height);
        ASSERT_EQ(rec.payload.size(), 18u + 256 * c.height);
        for (uint32_t g = 0; g < 256; ++g)
            for (uint32_t row = 0; row < c.height; ++row)
                ASSERT_EQ(rec.payload[18 + g * c.height + row], pattern(g, row)) << g << " " << row;
    }
    expect_header_fits(now());
}

TEST_F(Tool, KeyboardFilesAddOneLayoutPerBodyNamedAfterTheFile) {
    Bytes two = layout_body(1);
    Bytes second = layout_body(50);
    two.insert(two.end(), second.begin(), second.end());
    ASSERT_EQ(tool({"add", exe, put("Cyrillic-phonetic.kbd", two)}).status, 0);
    std::vector<Rec> recs = records(now());
    ASSERT_EQ(recs.size(), 11u);
    // 14 characters of the name, then "_" and the sequence character, blank padded.
    EXPECT_EQ(recs[9].name, "Cyrillic-phone_1");
    EXPECT_EQ(recs[10].name, "Cyrillic-phone_2");
    EXPECT_EQ(recs[9].kind, 0x01);
    EXPECT_EQ(recs[9].length, 0x7A);
    EXPECT_EQ(Bytes(recs[9].payload.begin() + 16, recs[9].payload.end()), layout_body(1));
    EXPECT_EQ(Bytes(recs[10].payload.begin() + 16, recs[10].payload.end()), layout_body(50));

    Bytes before = now();
    Bytes bad_esc = layout_body(3);
    bad_esc[53] = 0x1B;
    expect_refused(tool({"add", exe, put("esc.kbd", bad_esc)}), "Esc positions", before);
    expect_refused(tool({"add", exe, put("short.kbd", Bytes(105, 0xFF))}), "multiple of 106", before);
    expect_refused(tool({"add", exe, put("empty.kbd", {})}), "multiple of 106", before);
}

TEST_F(Tool, LoadingTheSameFileTwiceIsRefusedRatherThanMakingDuplicates) {
    std::string kbd = put("dup.kbd", layout_body(7));
    ASSERT_EQ(tool({"add", exe, kbd}).status, 0);
    Bytes before = now();
    expect_refused(tool({"add", exe, kbd}), "\"dup_1\" already", before);
    // Another name for the same file is fine.
    ASSERT_EQ(tool({"add", "--name", "dup2", exe, kbd}).status, 0);
    EXPECT_EQ(records(now()).back().name, padded("dup2_1"));

    // A font may share a layout's name; rename within one kind may not.
    ASSERT_EQ(tool({"add", "--name", "dup_1", exe, put("x.fnt", raw_font(8))}).status, 0);
    before = now();
    expect_refused(tool({"rename", exe, "Vesk:8x14", "Vesk:8x16"}), "may not share a name", before);
    expect_refused(tool({"rename", exe, "Vesk:English", "Vesk:Russian"}), "may not share a name", before);
    // The name of two objects needs the number.
    expect_refused(tool({"mark", exe, "dup_1"}), "give the number", before);
    ASSERT_EQ(tool({"rename", exe, "Vesk:8x14", "Vesk:English"}).status, 0);
    EXPECT_EQ(records(now())[6].name, padded("Vesk:English"));
}

TEST_F(Tool, NoKindPassesEighteenObjects) {
    // 3 shipped fonts + 15 = 18; the 19th is refused.
    for (int i = 0; i < 15; ++i)
        ASSERT_EQ(tool({"add", exe, put("font" + std::to_string(i) + ".fnt", raw_font(8))}).status, 0) << i;
    Bytes before = now();
    expect_refused(tool({"add", exe, put("one-more.fnt", raw_font(8))}), "has 18 fonts", before);
    // 4 shipped layouts + 13 = 17; a file of two more would pass 18 and adds nothing.
    for (int i = 0; i < 13; ++i)
        ASSERT_EQ(tool({"add", exe, put("k" + std::to_string(i) + ".kbd", layout_body(uint8_t(i)))}).status, 0);
    Bytes two = layout_body(1), b2 = layout_body(2);
    two.insert(two.end(), b2.begin(), b2.end());
    before = now();
    expect_refused(tool({"add", exe, put("pair.kbd", two)}), "has 17 layouts", before);
    expect_header_fits(now());
}

TEST_F(Tool, NamesAreCodePage866AndListedAsUtf8) {
    ASSERT_EQ(tool({"add", "--name", "Кириллица", exe, put("c.fnt", raw_font(16))}).status, 0);
    // К и р и л л и ц а in code page 866.
    EXPECT_EQ(records(now()).back().name, padded("\x8A\xA8\xE0\xA8\xAB\xAB\xA8\xE6\xA0"));
    Result l = tool({"list", exe});
    EXPECT_NE(l.out.find("  10  font               \"Кириллица\"         8x16\n"), std::string::npos) << l.out;
    // A layout's size says what it counts: its library record, and what a .kbd file holds.
    EXPECT_NE(l.out.find("\"Vesk:Russian\"      122-byte record (106 in a .kbd file)\n"), std::string::npos)
        << l.out;
    Bytes before = now();
    expect_refused(tool({"rename", exe, "Кириллица", "名前"}), "no code page 866 form", before);
    expect_refused(tool({"rename", exe, "10", "seventeen chars!!"}), "longer than 16", before);
    ASSERT_EQ(tool({"rename", exe, "Кириллица", "Ё"}).status, 0);
    EXPECT_EQ(records(now()).back().name, padded("\xF0"));
}

TEST_F(Tool, DeleteMarkAndUnmarkTouchOnlyFontsAndLayouts) {
    ASSERT_EQ(tool({"delete", exe, "Vesk:Ukrainian"}).status, 0);
    std::vector<Rec> recs = records(now());
    ASSERT_EQ(recs.size(), 8u);
    EXPECT_EQ(recs[4].name, padded("Vesk:8x08"));
    EXPECT_EQ(tool({"unmark", exe, "Vesk:English"}).status, 0);
    EXPECT_EQ(tool({"mark", exe, "Vesk:8x14"}).status, 0);
    recs = records(now());
    EXPECT_EQ(recs[1].kind, 0x01);
    EXPECT_EQ(recs[5].kind, 0x82);
    expect_header_fits(now());

    Bytes before = now();
    expect_refused(tool({"delete", exe, "8x8 Help Font"}), "only fonts and layouts", before);
    expect_refused(tool({"mark", exe, "Vesk HelpText!!!"}), "only fonts and layouts", before);
    expect_refused(tool({"delete", exe, "99"}), "no object 99", before);
    expect_refused(tool({"delete", exe, "Nothing"}), "no object named", before);
}

TEST_F(Tool, DeletingBelowTheSelectorCursorKeepsItOnTheNewEntryAtMost) {
    // Shipped: current font 3 = the New entry of three fonts; current layout 1.
    size_t s = settings_at(now());
    ASSERT_EQ(now()[s + 12], 3);
    ASSERT_EQ(tool({"delete", exe, "Vesk:8x08"}).status, 0);
    EXPECT_EQ(now()[s + 12], 2);  // still the New entry
    ASSERT_EQ(tool({"delete", exe, "Vesk:English"}).status, 0);
    EXPECT_EQ(now()[s + 11], 1);  // within the three layouts left: unchanged
    EXPECT_NE(tool({"list", exe}).out.find("Current font         2 (New entry)"), std::string::npos);
}

TEST_F(Tool, OptionsAreStoredAsTheMenusDefineThemAndListedBack) {
    struct Case {
        const char* option;  // as typed
        const char* value;
        size_t offset;
        uint8_t stored;
        const char* listed;  // the list's line: option as the menu names it, value
    } cases[] = {
        {"TSR data in HMA", "ON", 19, 1, "TSR data in HMA      ON"},
        {"Release Info", "Delete", 18, 0, "Release Info         Delete"},
        {"Repeat Rate", "2.0", 4, 31, "Repeat Rate          2.0/s"},
        {"repeat rate", "2.1/s", 4, 30, "Repeat Rate          2.1/s"},
        {"Repeat Rate", "9.2", 4, 13, "Repeat Rate          9.2/s"},
        {"Delay Value", "1000ms", 5, 3, "Delay Value          1000ms"},
        {"Delay Value", "500", 5, 1, "Delay Value          500ms"},
        {"NumLock State", "--", 2, 0, "NumLock State        --"},
        {"NumLock State", "on", 2, 1, "NumLock State        ON"},
        {"AutoInsert State", "OFF", 1, 0, "AutoInsert State     OFF"},
        {"Graphics Support", "OFF", 9, 0, "Graphics Support     OFF"},
        {"AutoAbout", "ON", 10, 1, "AutoAbout            ON"},
        {"Startup", "CommandLine", 16, 1, "Startup              CommandLine"},
        {"IntTrace", "OFF", 17, 1, "IntTrace             OFF"},  // ON is stored as 0
        {"Follow Mode", "OFF", 14, 1, "Follow Mode          OFF"},
        {"ScrollWindows", "OFF", 13, 1, "Scroll Windows       OFF"},
        {"Screen Mode", "EGA", 15, 0, "Screen Mode          EGA"},
        {"Help", "ON", 6, 1, "Help                 ON"},
    };
    size_t s = settings_at(shipped);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.value);
        Bytes before = now();
        Result r = tool({"set", exe, c.option, c.value});
        ASSERT_EQ(r.status, 0) << r.err;
        Bytes after = now();
        EXPECT_EQ(after[s + c.offset], c.stored);
        // Nothing else in the file changes.
        after[s + c.offset] = before[s + c.offset];
        EXPECT_EQ(after, before);
        std::string list = tool({"list", exe}).out;
        EXPECT_NE(list.find(std::string("\n  ") + c.listed + "\n"), std::string::npos) << list;
    }
}

TEST_F(Tool, FastKeyChangesOnlyBitZeroOfItsByte) {
    size_t s = settings_at(shipped);
    Bytes f = now();
    f[s + 3] = 0x81;
    write_bytes(exe, f);
    ASSERT_EQ(tool({"set", exe, "FastKey State", "OFF"}).status, 0);
    EXPECT_EQ(now()[s + 3], 0x80);
    EXPECT_NE(tool({"list", exe}).out.find("FastKey State        OFF\n"), std::string::npos);
}

TEST_F(Tool, WrongOptionsAndValuesAreRefused) {
    expect_refused(tool({"set", exe, "Turbo", "ON"}), "unknown option \"Turbo\"", shipped);
    expect_refused(tool({"set", exe, "IntTrace", "maybe"}), "not a value of IntTrace", shipped);
    expect_refused(tool({"set", exe, "Repeat Rate", "31.0"}), "not a value of Repeat Rate", shipped);
    expect_refused(tool({"set", exe, "Delay Value", "250s"}), "not a value of Delay Value", shipped);
}

TEST_F(Tool, GlobalHotKeysAreStoredByKeyNamesAndListedBack) {
    struct Case {
        const char* action;
        const char* keys;
        size_t slot;
        Bytes stored;
        const char* listed;
    } cases[] = {
        {"Select Font", "rCtrl-rAlt-lShift-A", 0, {0x9D, 0xB8, 0x2A, 0x1E}, "rCtrl-rAlt-lShift-A"},
        {"NoFontRussian", "lalt-f12", 1, {0x38, 0x58, 0, 0}, "lAlt-F12"},
        {"enable/disable", "none", 2, {0, 0, 0, 0}, "(none)"},
        {"Toggle AutoInsert", "lCtrl-#55", 3, {0x1D, 0x55, 0, 0}, "lCtrl-$"},
        {"fix-keyboard-mode", "rShift-Minus", 4, {0x36, 0x0C, 0, 0}, "rShift-Minus"},
    };
    size_t s = settings_at(shipped);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Result r = tool({"hotkey", exe, c.action, c.keys});
        ASSERT_EQ(r.status, 0) << r.err;
        Bytes f = now();
        EXPECT_EQ(Bytes(f.begin() + s + 20 + 4 * c.slot, f.begin() + s + 24 + 4 * c.slot), c.stored);
    }
    std::string list = tool({"list", exe}).out;
    const char* names[] = {"Select Font", "NoFontRussian", "Enable/Disable", "Toggle AutoInsert", "Fix keyboard mode"};
    for (size_t i = 0; i < 5; ++i) {
        std::string line = "  " + std::string(names[i]);
        line.resize(23, ' ');
        EXPECT_NE(list.find(line + cases[i].listed + "\n"), std::string::npos) << list;
    }
}

TEST_F(Tool, KeySequencesThatCannotBeHotKeysAreRefused) {
    struct Case {
        const char* keys;
        const char* phrase;
    } cases[] = {
        {"lCtrl-lAlt-lShift-A-B", "at most 4"},
        {"lCtrl-lCtrl", "twice"},
        {"Ctrl-F", "unknown key name \"Ctrl\""},
        {"lCtrl-$", "names several keys"},
        {"lCtrl--F", "empty key name"},
        {"#80", "cannot be part of a hot key"},
        {"#9C", "cannot be part of a hot key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        expect_refused(tool({"hotkey", exe, "Select Font", c.keys}), c.phrase, shipped);
    }
    expect_refused(tool({"hotkey", exe, "Launch", "F1"}), "unknown hot key action", shipped);
}

TEST(KeyNameParsing, EveryNameTheFormatterWritesReadsBackAsItsCode) {
    // All codes a hot key can hold, one at a time and four together; "$" (three codes)
    // reads back only in its "#" form.
    std::vector<uint8_t> codes;
    for (int c = 1; c < 256; ++c)
        if (vesktool::hotkey_code(uint8_t(c))) codes.push_back(uint8_t(c));
    ASSERT_EQ(codes.size(), 127u + 2u);
    for (size_t i = 0; i < codes.size(); ++i) {
        data::KeySequence seq{{codes[i], codes[(i + 40) % codes.size()], codes[(i + 80) % codes.size()],
                               codes[(i + 120) % codes.size()]}};
        std::string text = vesktool::key_sequence_text(seq);
        bool dollar = text.find('$') != std::string::npos;
        vesktool::KeysResult r = vesktool::parse_key_sequence(text, 4);
        if (dollar) {
            EXPECT_FALSE(r.ok) << text;
            continue;
        }
        ASSERT_TRUE(r.ok) << text << ": " << r.error;
        EXPECT_EQ(Bytes(r.keys.keys, r.keys.keys + 4), Bytes(seq.keys, seq.keys + 4)) << text;
    }
    for (uint8_t c : {0x55, 0x56, 0x59}) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "#%02X", c);
        vesktool::KeysResult r = vesktool::parse_key_sequence(hex, 4);
        ASSERT_TRUE(r.ok) << hex;
        EXPECT_EQ(r.keys.keys[0], c);
    }
}

TEST_F(Tool, DamagedAndForeignFilesAreRefusedAndNeverWritten) {
    const Bytes good = shipped;
    size_t lib = progfile::library_offset(locator_of(good));
    std::vector<Rec> recs = records(good);
    Rec last = recs.back();
    auto with = [&](auto change) {
        Bytes b = good;
        change(b);
        return b;
    };
    // 16 more fonts behind the help text: 19 fonts in all.
    Bytes many_fonts = good;
    many_fonts.resize(many_fonts.size() - 2);
    for (int i = 0; i < 16; ++i) {
        Bytes rec = {0x12, 0x08, 0x02};  // length 0x0812: height 8
        std::string name = padded("extra" + std::to_string(i));
        rec.insert(rec.end(), name.begin(), name.end());
        rec.push_back(8);
        rec.push_back(0);
        rec.resize(3 + 0x812, 0);
        many_fonts.insert(many_fonts.end(), rec.begin(), rec.end());
    }
    many_fonts.push_back(0);
    many_fonts.push_back(0);
    fix_page_counts(many_fonts);

    struct Case {
        const char* what;
        Bytes file;
        const char* phrase;
    } cases[] = {
        {"text file", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}, "not an MZ program file"},
        {"other program", with([](Bytes& b) { b[0x1C] = 'X'; }), "no \"Vesk\" tag"},
        {"no locator", with([](Bytes& b) { b[progfile::LOCATOR_OFFSET] = 'X'; }), "no image locator"},
        {"cut short", with([](Bytes& b) { b.resize(b.size() - 100); }), "runs past the end of the file"},
        {"header longer than the file", with([](Bytes& b) { put16(b, 4, uint16_t(word(b, 4) + 1)); }),
         "the header gives a file of"},
        {"header ending inside the library", with([](Bytes& b) { put16(b, 2, 0); put16(b, 4, uint16_t(word(b, 4) - 2)); }),
         "which ends inside object 9"},
        {"flipped code byte", with([](Bytes& b) { b[32 + 0x800] ^= 0x10; }), "code or its image locator has changed"},
        {"locator moved", with([](Bytes& b) { b[progfile::LOCATOR_OFFSET + 8] ^= 0x04; }),
         "code or its image locator has changed"},
        {"no terminator", with([](Bytes& b) { b.resize(b.size() - 2); fix_page_counts(b); }), "cut short"},
        {"record past end", with([&](Bytes& b) { put16(b, last.offset, uint16_t(last.length + 10)); }),
         "runs past the end"},
        {"image only", with([&](Bytes& b) { b.resize(lib); fix_page_counts(b); }), "ends before its object library"},
        {"19 fonts", many_fonts, "more than 18 fonts"},
        {"bytes behind terminator", with([](Bytes& b) { b.insert(b.end(), {1, 2, 3, 4}); fix_page_counts(b); }),
         "4 bytes follow"},
        {"unknown kind", with([&](Bytes& b) { b[recs[1].offset + 2] = 0x03; }), "unknown kind byte 0x3"},
        {"block clipboard", with([&](Bytes& b) { b[recs[1].offset + 2] = 0x08; }), "unknown kind byte 0x8"},
        {"marked help text", with([&](Bytes& b) { b[last.offset + 2] = 0x90; }), "is marked but is neither"},
        {"font of wrong size", with([&](Bytes& b) { b[recs[5].offset + 3 + 16] = 9; }), "height 9"},
        {"font of height 0", with([&](Bytes& b) { b[recs[5].offset + 3 + 16] = 0; }), "height 0, outside 1 to 32"},
        {"padding with another byte", with([](Bytes& b) { b.insert(b.end(), {0x1A, 0x1A, 0x2A}); }),
         "is 0x2A, not padding"},
        {"layout of wrong size", with([&](Bytes& b) {
             // Layout 2 grows by one byte taken from the front of layout 3's name.
             put16(b, recs[1].offset, 0x7B);
             put16(b, recs[2].offset + 1, 0x7A);
             b[recs[2].offset + 1 + 2] = 0x01;
         }),
         "not 122"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_bytes(exe, c.file);
        for (std::vector<std::string> cmd : {std::vector<std::string>{"list", exe},
                                             {"set", exe, "Help", "ON"},
                                             {"add", exe, put("ok.fnt", raw_font(8))},
                                             {"mark", exe, "Vesk:8x14"}}) {
            Result r = tool(cmd);
            expect_refused(r, c.phrase, c.file);
            EXPECT_EQ(r.err.rfind("vesktool: ", 0), 0u) << r.err;
            EXPECT_TRUE(r.out.empty()) << r.out;
        }
    }
}

TEST_F(Tool, PaddingBehindTheLibraryIsAcceptedAndDroppedByTheNextChange) {
    Bytes padded = shipped;
    padded.insert(padded.end(), 128 - padded.size() % 128, 0x1A);  // an XMODEM transfer
    write_bytes(exe, padded);
    Result r = tool({"list", exe});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("9 objects"), std::string::npos) << r.out;
    ASSERT_EQ(tool({"set", exe, "Help", "ON"}).status, 0);
    Bytes want = shipped;
    want[settings_at(shipped) + 6] = 1;
    EXPECT_EQ(now(), want);
}

TEST_F(Tool, ChangesReplaceTheFileWholeAndKeepItsPermissions) {
    ASSERT_EQ(chmod(exe.c_str(), 0750), 0);
    struct stat before {};
    ASSERT_EQ(stat(exe.c_str(), &before), 0);
    ASSERT_EQ(tool({"set", exe, "Help", "ON"}).status, 0);
    struct stat after {};
    ASSERT_EQ(stat(exe.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0750u);
    // A new file took the old one's place (rename), rather than the old one being rewritten.
    EXPECT_NE(after.st_ino, before.st_ino);
    // No temporary file is left beside it.
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"VESK.EXE"});

    // A refused change does not even touch the file.
    ASSERT_EQ(stat(exe.c_str(), &before), 0);
    EXPECT_EQ(tool({"set", exe, "Help", "sometimes"}).status, 1);
    ASSERT_EQ(stat(exe.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtime, before.st_mtime);

    // Through a symbolic link the file it points to is changed, the link stays.
    std::string link = path("link.exe");
    fs::create_symlink(exe, link);
    ASSERT_EQ(tool({"set", link, "Help", "OFF"}).status, 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(now()[settings_at(shipped) + 6], 0);
}

TEST_F(Tool, CommandLineMistakesExitWithStatusTwoAndHelpExplainsEachCommand) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* phrase;  // in the output (status 0) or on standard error
    } cases[] = {
        {{}, 2, "no command given"},
        {{"frobnicate", exe}, 2, "no command \"frobnicate\""},
        {{"list"}, 2, "list takes 1 argument, not 0"},
        {{"set", exe, "Help"}, 2, "set takes 3 arguments"},
        {{"add", "--colour", exe, "x.fnt"}, 2, "unknown option --colour"},
        {{"add", exe, "x.fnt", "--name"}, 2, "--name needs a value"},
        {{"--help"}, 0, "hotkey FILE ACTION KEYS"},
        {{"--help"}, 0, "helptext FILE HELP.txt"},
        {{"help", "add"}, 0, "usage: vesktool add"},
        {{"list", "--help"}, 0, "usage: vesktool list FILE"},
        {{"extract", "-h"}, 0, "usage: vesktool extract"},
        {{"add", "--help"}, 0, "PSF1 or PSF2"},
        {{"add", "--help"}, 0, "code-page file (FONT or DRFONT)"},
        {{"export", "--help"}, 0, "usage: vesktool export"},
        {{"show", "--help"}, 0, "usage: vesktool show"},
        {{"--help"}, 0, "show FILE OBJECT --png OUT.png"},
        {{"delete", "--help"}, 0, "usage: vesktool delete"},
        {{"rename", "--help"}, 0, "usage: vesktool rename"},
        {{"mark", "--help"}, 0, "usage: vesktool mark"},
        {{"unmark", "--help"}, 0, "usage: vesktool unmark"},
        {{"set", "--help"}, 0, "Repeat Rate:"},
        {{"hotkey", "--help"}, 0, "ArrowRight"},
        {{"list", path("missing.exe")}, 1, "cannot open"},
        {{"list", dir}, 1, "not a regular file"},
        {{"add", exe, dir}, 1, "not a regular file"},
    };
    for (const Case& c : cases) {
        std::string cmd;
        for (auto& a : c.args) cmd += a + " ";
        SCOPED_TRACE(cmd);
        Result r = tool(c.args);
        EXPECT_EQ(r.status, c.status);
        const std::string& where = c.status == 0 ? r.out : r.err;
        EXPECT_NE(where.find(c.phrase), std::string::npos) << where;
        if (c.status == 0)
            EXPECT_TRUE(r.err.empty());
        else
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_EQ(now(), shipped);
}

}  // namespace
