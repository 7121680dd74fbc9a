// vesktool's font files and pictures on copies of the built VESK.EXE: PSF export and its
// round trips, screen fonts from DOS code-page files (FONT and DRFONT layouts, built here from
// the shipped fonts), damaged code-page files, and the PNG pictures read back with libpng.
#include <png.h>

#include <cstdio>
#include <map>
#include <memory>

#include "vesktool/cpi_export.h"
#include "vesktool_fixture.h"

namespace {

using namespace vesktool_test;

// ---- little-endian building blocks of the fixtures

void le16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void le32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void set32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
uint32_t get32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// PSF files as the formats define them: PSF1 magic 36 04, mode, height; PSF2 magic
// 72 B5 4A 86 and seven 32-bit fields (version 0, header size 32, flags, 256 glyphs, bytes
// per glyph, height, width 8).
Bytes psf1_file(uint8_t height, const Bytes& glyphs) {
    Bytes f = {0x36, 0x04, 0x00, height};
    f.insert(f.end(), glyphs.begin(), glyphs.end());
    return f;
}
Bytes psf2_file(uint32_t height, const Bytes& glyphs) {
    Bytes f = {0x72, 0xB5, 0x4A, 0x86};
    for (uint32_t v : {0u, 32u, 0u, 256u, height, height, 8u}) le32(f, v);
    f.insert(f.end(), glyphs.begin(), glyphs.end());
    return f;
}

// ---- code-page files

struct CpiFont {
    uint8_t height;
    Bytes glyphs;  // 256 x height
};
struct CpiPage {
    uint16_t number;
    std::vector<CpiFont> fonts;
    uint16_t device_type = 1;  // 1 screen, 2 printer
    std::string device = "EGA";
};

// 28-byte code page entry; the next-entry offset is filled in later.
void entry_header(Bytes& f, const CpiPage& p, uint32_t data) {
    le16(f, 28);
    le32(f, 0);
    le16(f, p.device_type);
    std::string name = p.device;
    name.resize(8, ' ');
    f.insert(f.end(), name.begin(), name.end());
    le16(f, p.number);
    f.insert(f.end(), 6, 0);
    le32(f, data);
}

// FONT layout: the 23-byte file header (tag FF "FONT   ", 8 reserved, 1 pointer of type 1,
// info header at 0x17), the number of entries, then each entry followed by its font data
// (version 1, font count, size; per font height, width 8, two aspect bytes, 256 characters,
// the glyphs). A printer entry carries a 4-byte printer header only.
Bytes font_cpi(const std::vector<CpiPage>& pages) {
    Bytes f = {0xFF, 'F', 'O', 'N', 'T', ' ', ' ', ' ', 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1};
    le32(f, 0x17);
    le16(f, uint32_t(pages.size()));
    for (size_t i = 0; i < pages.size(); ++i) {
        const CpiPage& p = pages[i];
        size_t entry = f.size();
        entry_header(f, p, uint32_t(entry + 28));
        le16(f, 1);
        if (p.device_type == 2) {
            le16(f, 1);
            le16(f, 4);
            le32(f, 0);
        } else {
            le16(f, uint32_t(p.fonts.size()));
            size_t size_at = f.size();
            le16(f, 0);
            for (const CpiFont& font : p.fonts) {
                f.insert(f.end(), {font.height, 8, 0, 0});
                le16(f, 256);
                f.insert(f.end(), font.glyphs.begin(), font.glyphs.end());
            }
            size_t size = f.size() - size_at - 2;
            f[size_at] = uint8_t(size);
            f[size_at + 1] = uint8_t(size >> 8);
        }
        if (i + 1 < pages.size()) set32(f, entry + 2, uint32_t(f.size()));
    }
    return f;
}

// DRFONT layout: tag 7F "DRFONT ", then behind the 23-byte header the number N of heights,
// the N heights and the N offsets of their glyph tables; entries with font data version 2:
// the font headers, then one index of 256 16-bit glyph numbers. Glyph number n of height H
// lies at the table of H + n x H. Every code page has the heights of the first, in its order;
// a code that shows the same glyphs in all heights as an earlier one shares its number.
struct Drfont {
    Bytes file;
    size_t table_offsets;  // where the N offsets start
    size_t first_index;    // the first entry's index table
};
Drfont drfont_cpi(const std::vector<CpiPage>& pages) {
    const std::vector<CpiFont>& sizes = pages[0].fonts;
    size_t n = sizes.size();
    Drfont d;
    Bytes& f = d.file;
    f = {0x7F, 'D', 'R', 'F', 'O', 'N', 'T', ' ', 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1};
    le32(f, uint32_t(23 + 1 + 5 * n));
    f.push_back(uint8_t(n));
    for (const CpiFont& s : sizes) f.push_back(s.height);
    d.table_offsets = f.size();
    f.insert(f.end(), 4 * n, 0);
    le16(f, uint32_t(pages.size()));

    std::map<Bytes, uint16_t> numbers;  // the glyphs of a code in every height -> glyph number
    std::vector<Bytes> unique;
    for (size_t i = 0; i < pages.size(); ++i) {
        const CpiPage& p = pages[i];
        size_t entry = f.size();
        entry_header(f, p, uint32_t(entry + 28));
        le16(f, 2);
        le16(f, uint32_t(n));
        le16(f, uint32_t(n * 6 + 512));
        for (const CpiFont& font : p.fonts) {
            f.insert(f.end(), {font.height, 8, 0, 0});
            le16(f, 256);
        }
        if (i == 0) d.first_index = f.size();
        for (unsigned c = 0; c < 256; ++c) {
            Bytes all;
            for (const CpiFont& font : p.fonts)
                all.insert(all.end(), font.glyphs.begin() + c * font.height, font.glyphs.begin() + (c + 1) * font.height);
            auto [it, fresh] = numbers.emplace(all, uint16_t(unique.size()));
            if (fresh) unique.push_back(all);
            le16(f, it->second);
        }
        if (i + 1 < pages.size()) set32(f, entry + 2, uint32_t(f.size()));
    }
    size_t skip = 0;  // where height k's rows start inside a code's glyphs of all heights
    for (size_t k = 0; k < n; ++k) {
        set32(f, d.table_offsets + 4 * k, uint32_t(f.size()));
        for (const Bytes& all : unique) f.insert(f.end(), all.begin() + skip, all.begin() + skip + sizes[k].height);
        skip += sizes[k].height;
    }
    return d;
}

// ---- PNG pictures, read back with libpng

struct Image {
    bool ok = false;
    uint32_t width = 0, height = 0;
    Bytes rgb;
    uint32_t at(int x, int y) const {
        size_t i = (size_t(y) * width + x) * 3;
        return uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
    }
};
Image read_png(const std::string& path) {
    Image img;
    png_image p{};
    p.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&p, path.c_str())) return img;
    p.format = PNG_FORMAT_RGB;
    img.rgb.resize(PNG_IMAGE_SIZE(p));
    if (!png_image_finish_read(&p, nullptr, img.rgb.data(), 0, nullptr)) return img;
    img.ok = true;
    img.width = p.width;
    img.height = p.height;
    return img;
}

constexpr uint32_t WHITE = 0xFFFFFF, BLACK = 0x000000, GREY = 0xD8D8D8, BLUE = 0x0000A0;

// Every pixel of a glyph drawn at (x, y) in squares of `scale`: `on` where its bit is set.
void expect_glyph(const Image& img, const Bytes& font, uint32_t height, uint8_t code, int x, int y, int scale,
                  uint32_t on, uint32_t off) {
    for (uint32_t r = 0; r < height; ++r)
        for (int k = 0; k < 8; ++k) {
            bool set = font[code * height + r] & (0x80 >> k);
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    ASSERT_EQ(img.at(x + k * scale + dx, y + int(r) * scale + dy), set ? on : off)
                        << "code " << int(code) << " row " << r << " column " << k;
        }
}

struct FontTool : ShippedTool {
    // The shipped glyph sets: help font (object 1), Vesk:8x08, Vesk:8x14, Vesk:8x16.
    Bytes help8() const { return glyphs_of(shipped_records[0]); }
    Bytes font8() const { return glyphs_of(shipped_records[5]); }
    Bytes font14() const { return glyphs_of(shipped_records[6]); }
    Bytes font16() const { return glyphs_of(shipped_records[7]); }
    void restore() { write_bytes(exe, shipped); }
};

// ---- PSF export

TEST_F(FontTool, ExportWritesThePsfHeadersAndTheFontsGlyphs) {
    ASSERT_EQ(tool({"export", exe, "Vesk:8x14", path("v14.psf")}).status, 0);
    EXPECT_EQ(read_bytes(path("v14.psf")), psf2_file(14, font14()));
    Result r = tool({"export", "--psf1", exe, "Vesk:8x16", path("v16.psf")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_bytes(path("v16.psf")), psf1_file(16, font16()));
    EXPECT_EQ(r.out, "wrote font \"Vesk:8x16\" to " + path("v16.psf") + " (PSF1, 256 glyphs of 8x16, 4100 bytes)\n");
    EXPECT_EQ(now(), shipped);
}

TEST_F(FontTool, EveryShippedFontGoesOutAndComesBackUnchanged) {
    struct Case {
        const char* object;
        Bytes glyphs;
        uint16_t height;
    } cases[] = {{"1", help8(), 8}, {"Vesk:8x08", font8(), 8}, {"Vesk:8x14", font14(), 14}, {"Vesk:8x16", font16(), 16}};
    for (const Case& c : cases) {
        for (const char* version : {"--psf1", "--psf2"}) {
            for (bool unicode : {false, true}) {
                SCOPED_TRACE(std::string(c.object) + " " + version + (unicode ? " --unicode" : ""));
                restore();
                std::vector<std::string> args = {"export", exe, c.object, path("out.psf"), "--force"};
                if (std::string(version) == "--psf1") args.push_back(version);
                if (unicode) args.push_back("--unicode");
                ASSERT_EQ(tool(args).status, 0);
                Bytes exported = read_bytes(path("out.psf"));
                Result added = tool({"add", exe, path("out.psf")});
                ASSERT_EQ(added.status, 0) << added.err;
                Rec rec = records(now()).back();
                EXPECT_EQ(rec.name, padded("out"));
                EXPECT_EQ(rec.kind, 0x02);
                EXPECT_EQ(word(rec.payload, 16), c.height);
                EXPECT_EQ(glyphs_of(rec), c.glyphs);
                args[2] = "out";
                args[3] = path("again.psf");
                ASSERT_EQ(tool(args).status, 0);
                EXPECT_EQ(read_bytes(path("again.psf")), exported);
            }
        }
    }
}

TEST_F(FontTool, PsfFilesOfEveryHeightComeBackByteForByte) {
    for (uint8_t h = 1; h <= 32; ++h) {
        SCOPED_TRACE(int(h));
        restore();
        Bytes glyphs = raw_font(h);
        struct Version {
            const char* file;
            Bytes bytes;
            const char* flag;
        } versions[] = {{"one.psf", psf1_file(h, glyphs), "--psf1"}, {"two.psf", psf2_file(h, glyphs), "--psf2"}};
        for (const Version& v : versions) {
            ASSERT_EQ(tool({"add", exe, put(v.file, v.bytes)}).status, 0);
            EXPECT_EQ(glyphs_of(records(now()).back()), glyphs);
            std::string stem = std::string(v.file).substr(0, 3);
            std::vector<std::string> args = {"export", exe, stem, path("back.psf"), "--force"};
            if (std::string(v.flag) == "--psf1") args.push_back("--psf1");
            ASSERT_EQ(tool(args).status, 0);
            EXPECT_EQ(read_bytes(path("back.psf")), v.bytes) << v.file;
        }
    }
}

TEST_F(FontTool, UnicodeTableIsCodePage866AsTheConsoleToolsReadIt) {
    // Code page 866 as its table defines it; the control codes and 0x7F as the symbols of the
    // PC character set that the glyphs there show; code 0 stands for no character.
    const std::map<int, std::string> expected = {
        {0x00, ""},       {0x01, "U+263a"}, {0x0f, "U+263c"}, {0x1b, "U+2190"}, {0x1f, "U+25bc"},
        {0x20, "U+0020"}, {0x41, "U+0041"}, {0x7e, "U+007e"}, {0x7f, "U+2302"}, {0x80, "U+0410"},
        {0x9f, "U+042f"}, {0xa0, "U+0430"}, {0xaf, "U+043f"}, {0xb0, "U+2591"}, {0xc5, "U+253c"},
        {0xdb, "U+2588"}, {0xdf, "U+2580"}, {0xe0, "U+0440"}, {0xef, "U+044f"}, {0xf0, "U+0401"},
        {0xf7, "U+045e"}, {0xf8, "U+00b0"}, {0xfc, "U+2116"}, {0xfe, "U+25a0"}, {0xff, "U+00a0"},
    };
    for (const char* version : {"--psf1", "--psf2"}) {
        SCOPED_TRACE(version);
        std::string out = path(std::string(version + 2) + ".psf");
        std::vector<std::string> args = {"export", "--unicode", exe, "Vesk:8x16", out};
        if (std::string(version) == "--psf1") args.push_back("--psf1");
        ASSERT_EQ(tool(args).status, 0);
        std::map<int, std::string> table = console_table(out);
        ASSERT_EQ(table.size(), 256u) << "psfgettable (package kbd) read no table of " << out;
        for (auto [code, chars] : expected) EXPECT_EQ(table[code], chars) << std::hex << code;
        for (auto [code, chars] : table) EXPECT_EQ(chars.find(' '), std::string::npos) << code << ": " << chars;
        // Behind the glyphs: glyph 0 has no character, glyph 1 is U+263A.
        Bytes f = read_bytes(out);
        if (std::string(version) == "--psf1") {
            EXPECT_EQ(f[2], 0x02);  // mode: has a table
            EXPECT_EQ(Bytes(f.begin() + 4 + 4096, f.begin() + 4 + 4096 + 6), (Bytes{0xFF, 0xFF, 0x3A, 0x26, 0xFF, 0xFF}));
        } else {
            EXPECT_EQ(get32(f, 12), 1u);  // flags: has a table
            EXPECT_EQ(Bytes(f.begin() + 32 + 4096, f.begin() + 32 + 4096 + 5), (Bytes{0xFF, 0xE2, 0x98, 0xBA, 0xFF}));
        }
    }
}

TEST_F(FontTool, ExportRefusesWhatIsNoFontAndAnExistingFileUnlessForced) {
    expect_refused(tool({"export", exe, "Vesk:Russian", path("ru.psf")}), "only fonts can be exported", shipped);
    expect_refused(tool({"export", exe, "Vesk HelpText!!!", path("t.psf")}), "only fonts can be exported", shipped);
    put("taken.psf", {1, 2, 3});
    EXPECT_EQ(tool({"export", exe, "Vesk:8x08", path("taken.psf")}).status, 1);
    EXPECT_EQ(read_bytes(path("taken.psf")), (Bytes{1, 2, 3}));
    EXPECT_EQ(tool({"export", "--force", exe, "Vesk:8x08", path("taken.psf")}).status, 0);
    EXPECT_EQ(read_bytes(path("taken.psf")), psf2_file(8, font8()));
}

// ---- code-page files

// Code page "437" of the fixtures: the shipped glyphs below 0x80, inverted ones above.
Bytes other_upper_half(Bytes glyphs, uint32_t height) {
    for (size_t i = 0x80 * height; i < glyphs.size(); ++i) glyphs[i] = uint8_t(~glyphs[i]);
    return glyphs;
}

struct CodePageTool : FontTool {
    CpiPage cp866() const { return {866, {{16, font16()}, {14, font14()}, {8, font8()}}}; }
    CpiPage cp437() const {
        return {437, {{16, other_upper_half(font16(), 16)}, {14, other_upper_half(font14(), 14)},
                      {8, other_upper_half(font8(), 8)}}};
    }
    CpiPage printer850() const { return {850, {}, 2, "4201"}; }

    // The fonts added last, by name and glyphs.
    void expect_added(const std::vector<std::pair<std::string, Bytes>>& fonts) {
        std::vector<Rec> recs = records(now());
        ASSERT_GE(recs.size(), 9 + fonts.size());
        for (size_t i = 0; i < fonts.size(); ++i) {
            const Rec& r = recs[recs.size() - fonts.size() + i];
            EXPECT_EQ(r.name, padded(fonts[i].first));
            EXPECT_EQ(r.kind, 0x02);
            EXPECT_EQ(word(r.payload, 16), fonts[i].second.size() / 256);
            EXPECT_EQ(glyphs_of(r), fonts[i].second) << fonts[i].first;
        }
    }
};

TEST_F(CodePageTool, OneCodePageGivesAFontForEachOfItsHeights) {
    for (bool dr : {false, true}) {
        SCOPED_TRACE(dr ? "DRFONT" : "FONT");
        restore();
        std::string in = put("ega.cpi", dr ? drfont_cpi({cp866()}).file : font_cpi({cp866()}));
        Result r = tool({"add", exe, in});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out,
                  "added font \"ega_866_8x16\" (8x16) as object 10\n"
                  "added font \"ega_866_8x14\" (8x14) as object 11\n"
                  "added font \"ega_866_8x8\" (8x8) as object 12\n");
        expect_added({{"ega_866_8x16", font16()}, {"ega_866_8x14", font14()}, {"ega_866_8x8", font8()}});
        // The same file again would give the same names.
        Bytes before = now();
        expect_refused(tool({"add", exe, in}), "named \"ega_866_8x16\" already", before);
    }
}

TEST_F(CodePageTool, OfSeveralCodePagesOneIsChosenAndOptionallyOneHeight) {
    struct Case {
        std::vector<std::string> options;
        std::vector<std::pair<std::string, Bytes>> added;  // empty: refused
        const char* phrase;
    };
    const std::vector<Case> cases = {
        {{}, {}, "holds the code pages 437, 866; choose one with --codepage"},
        {{"--codepage", "866", "--height", "14"}, {{"multi_866_8x14", font14()}}, ""},
        {{"--codepage", "437"},
         {{"multi_437_8x16", other_upper_half(font16(), 16)},
          {"multi_437_8x14", other_upper_half(font14(), 14)},
          {"multi_437_8x8", other_upper_half(font8(), 8)}},
         ""},
        {{"--height", "8", "--codepage", "437", "--name", "Кир"}, {{"\x8A\xA8\xE0_437_8x8", other_upper_half(font8(), 8)}}, ""},
        {{"--codepage", "850"}, {}, "has no screen fonts of code page 850; it holds the code pages 437, 866"},
        {{"--codepage", "866", "--height", "19"}, {}, "has no 8x19 font of code page 866; it has 8x16, 8x14, 8x8"},
        {{"--codepage", "866", "--name", "a-name-too-long"}, {}, "longer than 7 characters"},
    };
    for (bool dr : {false, true}) {
        std::string in = put("multi.cpi", dr ? drfont_cpi({cp437(), cp866()}).file
                                              : font_cpi({cp437(), printer850(), cp866()}));
        for (const Case& c : cases) {
            std::string opts;
            for (const std::string& o : c.options) opts += o + " ";
            SCOPED_TRACE(std::string(dr ? "DRFONT " : "FONT ") + opts);
            restore();
            std::vector<std::string> args = {"add", exe, in};
            args.insert(args.end(), c.options.begin(), c.options.end());
            Result r = tool(args);
            if (c.added.empty()) {
                expect_refused(r, c.phrase, shipped);
                continue;
            }
            ASSERT_EQ(r.status, 0) << r.err;
            expect_added(c.added);
            EXPECT_EQ(records(now()).size(), 9 + c.added.size());
        }
    }
}

TEST_F(CodePageTool, LongFileNamesAreCutToLeaveRoomForCodePageAndHeight) {
    ASSERT_EQ(tool({"add", exe, put("averylongname.cpi", font_cpi({cp866()})), "--height", "16"}).status, 0);
    expect_added({{"averylo_866_8x16", font16()}});
}

TEST_F(CodePageTool, ListShowsWhatTheFileHoldsAndAddsNothing) {
    std::string font = put("multi.cpi", font_cpi({cp437(), printer850(), cp866()}));
    Result r = tool({"add", "--list", exe, font});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, font + ": FONT code-page file, 3 code page entries\n"
                            "  code page 437   EGA      screen   8x16, 8x14, 8x8\n"
                            "  code page 850   4201     printer  (not read)\n"
                            "  code page 866   EGA      screen   8x16, 8x14, 8x8\n");
    std::string dr = put("dr.cpi", drfont_cpi({cp866()}).file);
    r = tool({"add", exe, dr, "--list"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, dr + ": DRFONT code-page file, 1 code page entry\n"
                          "  code page 866   EGA      screen   8x16, 8x14, 8x8\n");
    EXPECT_EQ(now(), shipped);
}

TEST_F(CodePageTool, DamagedCodePageFilesAreRefusedAndTheProgramFileUntouched) {
    const Bytes one = font_cpi({cp866()});
    const Bytes two = font_cpi({cp437(), cp866()});
    const Drfont dr = drfont_cpi({cp437(), cp866()});
    // FONT with one code page: entry at 25, its font data at 53, the first font header at 59.
    auto with = [](Bytes b, auto change) {
        change(b);
        return b;
    };
    struct Case {
        const char* what;
        const char* file;
        Bytes bytes;
        const char* phrase;
    } cases[] = {
        {"cut in the file header", "a.cpi", Bytes(one.begin(), one.begin() + 20), "cut short inside its 23-byte file header"},
        {"cut in the glyphs", "a.cpi", Bytes(one.begin(), one.end() - 1), "run past the end"},
        {"cut in a font header", "a.cpi", Bytes(one.begin(), one.begin() + 62), "cut short inside font 1"},
        {"cut in the entry", "a.cpi", Bytes(one.begin(), one.begin() + 40), "code page entry 1 at 0x19 lies past the end"},
        {"info header past the end", "a.cpi", with(one, [](Bytes& b) { set32(b, 19, 0x10000); }),
         "font info header at 0x10000 lies past the end"},
        {"next entry past the end", "a.cpi", with(two, [](Bytes& b) { set32(b, 25 + 2, 0x7FFFFFFF); }),
         "code page entry 2 at 0x7FFFFFFF lies past the end"},
        {"font data past the end", "a.cpi", with(one, [](Bytes& b) { set32(b, 25 + 24, uint32_t(b.size())); }),
         "font data at"},
        {"height 0", "a.cpi", with(one, [](Bytes& b) { b[59] = 0; }), "font height 0 is outside 1 to 32"},
        {"height 33", "a.cpi", with(one, [](Bytes& b) { b[59] = 33; }), "font height 33 is outside 1 to 32"},
        {"DRFONT height 40", "d.cpi", with(dr.file, [](Bytes& b) { b[24] = 40; }), "font height 40 is outside 1 to 32"},
        {"DRFONT glyph table past the end", "d.cpi",
         with(dr.file, [&](Bytes& b) { set32(b, dr.table_offsets + 4, uint32_t(b.size())); }), "lie past the end"},
        {"DRFONT index past the end", "d.cpi",
         with(dr.file, [&](Bytes& b) { b[dr.first_index + 2 * 0x41] = b[dr.first_index + 2 * 0x41 + 1] = 0xFF; }),
         "glyph of code 0x41"},
        {"DRFONT cut in the index", "d.cpi", with(dr.file, [&](Bytes& b) {
             b.resize(dr.first_index + 100);
             for (int k = 0; k < 3; ++k) set32(b, dr.table_offsets + 4 * k, 0x30);
         }),
         "cut short inside its font headers or glyph index"},
        // Entry chains that go back, counts the file cannot hold, parts read twice. Two code
        // pages: entry 1 at 0x19, its font data at 0x35, entry 2 at 0x264D; DRFONT: the entry
        // count at 0x27, entry 1 at 0x29.
        {"65535 entries, the next one the entry itself", "a.cpi", with(one, [](Bytes& b) {
             put16(b, 23, 0xFFFF);
             set32(b, 25 + 2, 25);
         }),
         "the font info header at 0x17 counts 65535 code page entries of 28 bytes; the 9780 bytes behind it hold 349"},
        {"next entry the entry itself", "a.cpi", with(one, [](Bytes& b) {
             put16(b, 23, 2);
             set32(b, 25 + 2, 25);
         }),
         "code page entry 2 at 0x19 does not lie behind code page entry 1 at 0x19"},
        {"next entry an earlier one", "a.cpi", with(two, [](Bytes& b) {
             put16(b, 23, 3);
             set32(b, 0x264D + 2, 25);
         }),
         "code page entry 3 at 0x19 does not lie behind code page entry 2 at 0x264D"},
        {"next entry inside the font data before it", "a.cpi", with(two, [](Bytes& b) { set32(b, 25 + 2, 0x40); }),
         "code page entry 2 at 0x40 overlaps code page entry 1 (code page 437): its font data at 0x35"},
        {"two entries share their font data", "a.cpi", with(two, [](Bytes& b) { set32(b, 0x264D + 24, 0x35); }),
         "code page entry 2 (code page 866): its font data at 0x35 overlaps code page entry 1 (code page 437)"},
        {"font data in the entry's own header", "a.cpi", with(one, [](Bytes& b) {
             set32(b, 25 + 24, 25 + 10);
             put16(b, 25 + 10, 1);  // device name bytes read as version 1 and 0 fonts
             put16(b, 25 + 12, 0);
         }),
         "its font data at 0x23 overlaps code page entry 1 at 0x19"},
        {"more fonts than the file holds", "a.cpi", with(one, [](Bytes& b) { put16(b, 53 + 2, 0xFFFF); }),
         "its font data at 0x35 count 65535 fonts"},
        {"DRFONT next entry an earlier one", "d.cpi", with(dr.file, [](Bytes& b) {
             put16(b, 0x27, 3);
             set32(b, get32(b, 0x29 + 2) + 2, 0x29);
         }),
         "code page entry 3 at 0x29 does not lie behind code page entry 2"},
        {"no tag", "a.cpi", with(one, [](Bytes& b) { b[1] = 'X'; }), "no FONT or DRFONT file tag"},
        {"compressed", "EGA.CPX", Bytes{0xE9, 0x10, 0x00, 0x55, 0x50, 0x58, 0x21}, "compressed code-page file (.cpx)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string in = put(c.file, c.bytes);
        expect_refused(tool({"add", exe, in}), c.phrase, shipped);
        expect_refused(tool({"add", exe, in, "--codepage", "866", "--height", "16"}), c.phrase, shipped);
        expect_refused(tool({"add", "--list", exe, in}), c.phrase, shipped);
    }
    // Files that are no code-page files at all are pointed to the unpacking of .cpx files.
    EXPECT_NE(tool({"add", exe, path("a.cpi")}).err.find("upx -d"), std::string::npos);
    EXPECT_NE(tool({"add", exe, path("EGA.CPX")}).err.find("upx -d"), std::string::npos);
}

TEST_F(CodePageTool, CodePageOptionsNeedACodePageFileAndNumbersInRange) {
    std::string cpi = put("ega.cpi", font_cpi({cp866()}));
    std::string fnt = put("x.fnt", raw_font(8));
    struct Case {
        std::vector<std::string> args;
        const char* phrase;
    } cases[] = {
        {{"add", exe, fnt, "--codepage", "866"}, "are for code-page (.cpi) files"},
        {{"add", exe, fnt, "--list"}, "are for code-page (.cpi) files"},
        {{"add", exe, cpi, "--height", "33"}, "--height takes a number from 1 to 32, not \"33\""},
        {{"add", exe, cpi, "--height", "0"}, "--height takes a number from 1 to 32"},
        {{"add", exe, cpi, "--codepage", "cp866"}, "--codepage takes a number from 1 to 65535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phrase);
        Result r = tool(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.phrase), std::string::npos) << r.err;
    }
    EXPECT_EQ(now(), shipped);
}

// ---- code-page files written: export-cpi

TEST_F(CodePageTool, ExportCpiWritesTheFirstFontOfEachHeightAsOneEgaEntry) {
    // The shipped library has Vesk:8x08, Vesk:8x14, Vesk:8x16; a second 8x16 font behind
    // them is not the first of its height.
    ASSERT_EQ(tool({"add", "--name", "Later16", exe, put("l.fnt", other_upper_half(font16(), 16))}).status, 0);
    std::string out = path("VESK.CPI");
    Result r = tool({"export-cpi", exe, out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_bytes(out), font_cpi({cp866()}));
    EXPECT_EQ(r.out, "wrote " + out + ": code page 866, device EGA, 3 fonts (9805 bytes)\n"
                     "  8x16 \"Vesk:8x16\"\n  8x14 \"Vesk:8x14\"\n  8x8 \"Vesk:8x08\"\n");
    // vesktool's own import reads it back to the same glyphs.
    restore();
    ASSERT_EQ(tool({"add", exe, out}).status, 0);
    expect_added({{"VESK_866_8x16", font16()}, {"VESK_866_8x14", font14()}, {"VESK_866_8x8", font8()}});
}

TEST_F(CodePageTool, ExportCpiTakesTheNamedFontsAndTheCodePageAndSaysWhatIsLeftOut) {
    Bytes mine16 = other_upper_half(font16(), 16), mine8 = other_upper_half(font8(), 8);
    ASSERT_EQ(tool({"add", "--name", "Mine16", exe, put("a.fnt", mine16)}).status, 0);
    ASSERT_EQ(tool({"add", "--name", "Mine8", exe, put("b.fnt", mine8)}).status, 0);
    struct Case {
        std::vector<std::string> options;
        CpiPage page;
        const char* report;
    } cases[] = {
        {{"--font", "Mine16"}, {866, {{16, mine16}}},
         "1 font (4161 bytes)\n  8x16 \"Mine16\"\n"
         "  8x14 left out: no font of that height named with --font\n"
         "  8x8 left out: no font of that height named with --font\n"},
        {{"--font", "Mine8", "--codepage", "437", "--font", "Vesk:8x14"}, {437, {{14, font14()}, {8, mine8}}},
         "2 fonts (5703 bytes)\n  8x16 left out: no font of that height named with --font\n"
         "  8x14 \"Vesk:8x14\"\n  8x8 \"Mine8\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        std::string out = path("OUT.CPI");
        std::vector<std::string> args = {"export-cpi", "--force", exe, out};
        args.insert(args.end(), c.options.begin(), c.options.end());
        Result r = tool(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(read_bytes(out), font_cpi({c.page}));
        EXPECT_EQ(r.out, "wrote " + out + ": code page " + std::to_string(c.page.number) + ", device EGA, " + c.report);
    }
    // A library without a height: that height is left out.
    restore();
    ASSERT_EQ(tool({"delete", exe, "Vesk:8x14"}).status, 0);
    Result r = tool({"export-cpi", exe, path("TWO.CPI")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_bytes(path("TWO.CPI")), font_cpi({{866, {{16, font16()}, {8, font8()}}}}));
    EXPECT_NE(r.out.find("  8x14 left out: " + exe + " has no 8x14 font\n"), std::string::npos) << r.out;
}

TEST_F(CodePageTool, ExportCpiRefusesWhatNoCodePageFileCanHoldAndWritesNothing) {
    ASSERT_EQ(tool({"add", "--name", "Ten", exe, put("t.fnt", raw_font(10))}).status, 0);
    ASSERT_EQ(tool({"add", "--name", "Other16", exe, put("o.fnt", raw_font(16))}).status, 0);
    Bytes before = now();
    std::string out = path("OUT.CPI");
    struct Case {
        std::vector<std::string> options;
        const char* phrase;
    } cases[] = {
        {{"--font", "Ten"}, "font \"Ten\" is 8x10; a code-page file takes fonts of 8x8, 8x14 and 8x16"},
        {{"--font", "Vesk:Russian"}, "--font Vesk:Russian is the layout, not a font"},
        {{"--font", "8x8 Help Font"}, "is the help font, not a font"},
        {{"--font", "Vesk:8x16", "--font", "Other16"}, "fonts \"Vesk:8x16\" and \"Other16\" are both 8x16"},
        {{"--font", "Nobody"}, "no object named \"Nobody\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phrase);
        std::vector<std::string> args = {"export-cpi", exe, out};
        args.insert(args.end(), c.options.begin(), c.options.end());
        expect_refused(tool(args), c.phrase, before);
        EXPECT_FALSE(fs::exists(out));
    }
    // A library with none of the three heights.
    for (const char* font : {"Vesk:8x08", "Vesk:8x14", "Vesk:8x16", "Other16"})
        ASSERT_EQ(tool({"delete", exe, font}).status, 0);
    before = now();
    expect_refused(tool({"export-cpi", exe, out}), "has no font of 8x8, 8x14 or 8x16", before);
    EXPECT_FALSE(fs::exists(out));
    // An existing file stays unless --force; wrong code page numbers are usage errors.
    restore();
    Bytes old = {1, 2, 3};
    put("OUT.CPI", old);
    expect_refused(tool({"export-cpi", exe, out}), "exists already", shipped);
    EXPECT_EQ(read_bytes(out), old);
    for (const char* page : {"0", "65536", "cp866"}) {
        Result r = tool({"export-cpi", exe, out, "--codepage", page});
        EXPECT_EQ(r.status, 2) << page;
        EXPECT_NE(r.err.find("--codepage takes a number from 1 to 65535"), std::string::npos) << r.err;
    }
    EXPECT_EQ(read_bytes(out), old);
}

// The check the writer makes before anything is written: a file cut anywhere or changed in
// any part that the reader sees is not the file meant.
TEST_F(CodePageTool, TheWrittenFileIsCheckedThroughTheReader) {
    std::vector<vesktool::cpi::ExportFont> fonts = {{16, font16()}, {14, font14()}, {8, font8()}};
    const Bytes good = vesktool::cpi::write_font_file(866, fonts);
    EXPECT_EQ(vesktool::cpi::check_font_file(good, 866, fonts), "");
    auto with = [&](auto change) {
        Bytes b = good;
        change(b);
        return b;
    };
    // Entry at 0x19 (device name at 0x21, code page at 0x29), font data at 0x35, the 8x16
    // font's header at 0x3B and its glyphs at 0x41, the 8x8 font's last glyph at the end.
    struct Case {
        const char* what;
        Bytes bytes;
        const char* phrase;
    } cases[] = {
        {"cut in the header", Bytes(good.begin(), good.begin() + 22), "the reader refuses it"},
        {"cut in the entry", Bytes(good.begin(), good.begin() + 0x30), "the reader refuses it"},
        {"cut in the 8x14 glyphs", Bytes(good.begin(), good.begin() + 0x41 + 4096 + 100), "the reader refuses it"},
        {"last byte cut", Bytes(good.begin(), good.end() - 1), "the reader refuses it"},
        {"a glyph byte changed", with([](Bytes& b) { b[0x41 + 0x80 * 16 + 3] ^= 0x10; }),
         "font 1 (8x16) reads back with other glyphs"},
        {"the last glyph byte changed", with([](Bytes& b) { b.back() ^= 1; }), "font 3 (8x8) reads back with other glyphs"},
        {"a height changed", with([](Bytes& b) { b[0x3B] = 15; }), "the reader refuses it"},
        {"a width changed", with([](Bytes& b) { b[0x3C] = 9; }), "the reader refuses it"},
        {"one font fewer", with([](Bytes& b) { put16(b, 0x37, 2); }), "it holds 2 fonts, not 3"},
        {"another code page", with([](Bytes& b) { put16(b, 0x29, 437); }), "its entry is code page 437"},
        {"another device", with([](Bytes& b) { b[0x21] = 'L'; }), "of device \"LGA\""},
        {"a printer entry", with([](Bytes& b) { put16(b, 0x1F, 2); }), "its entry is code page 866"},
        {"a DRFONT tag", with([](Bytes& b) { std::memcpy(b.data(), "\x7F" "DRFONT ", 8); }), "the reader refuses it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why = vesktool::cpi::check_font_file(c.bytes, 866, fonts);
        EXPECT_NE(why.find(c.phrase), std::string::npos) << why;
    }
}

// ---- pictures

TEST_F(FontTool, FontPictureShowsEveryGlyphInItsCellAndTheCodesOnTheMargins) {
    // Text font T = 16 (Vesk:8x16). Cells at x = 36 + 20 (C % 16), y = 56 + P (C / 16).
    struct Case {
        std::string object;
        Bytes glyphs;
        uint32_t height;
        uint32_t pitch;  // P = max(2H, 16) + 4
    } cases[] = {
        {"Vesk:8x16", font16(), 16, 36},
        {"1", help8(), 8, 20},  // the help font, 8x8
        {"low", raw_font(1), 1, 20},
        {"tall", raw_font(32), 32, 68},
    };
    ASSERT_EQ(tool({"add", exe, put("low.fnt", raw_font(1))}).status, 0);
    ASSERT_EQ(tool({"add", exe, put("tall.fnt", raw_font(32))}).status, 0);
    Bytes before = now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        std::string png = path("font.png");
        Result r = tool({"show", exe, c.object, "--png", png, "--force"});
        ASSERT_EQ(r.status, 0) << r.err;
        Image img = read_png(png);
        ASSERT_TRUE(img.ok) << "libpng cannot read " << png;
        EXPECT_EQ(img.width, 364u);
        EXPECT_EQ(img.height, 2 * 16 + 24 + 16 * c.pitch + 8);
        for (int code : {0x00, 0x01, 0x41, 0x80, 0xB1, 0xDB, 0xF0, 0xFF})
            expect_glyph(img, c.glyphs, c.height, uint8_t(code), 36 + 20 * (code % 16),
                         56 + int(c.pitch) * (code / 16), 2, BLACK, GREY);
        // The codes in the text font: "A" above column 10 (at y = 36), "A0" left of row 10.
        expect_glyph(img, font16(), 16, 'A', 36 + 20 * 10 + 4, 36, 1, BLUE, WHITE);
        expect_glyph(img, font16(), 16, 'A', 12, 56 + int(c.pitch) * 10, 1, BLUE, WHITE);
        expect_glyph(img, font16(), 16, '0', 20, 56 + int(c.pitch) * 10, 1, BLUE, WHITE);
        // Between the cells lies paper.
        EXPECT_EQ(img.at(36 + 16, 56), WHITE);
    }
    EXPECT_EQ(now(), before);
}

TEST_F(FontTool, LayoutPictureShowsBothShiftStatesOnEachKey) {
    // Russian: the key of scan code 0x10 (row 1 behind Tab's 1.5 units) with Shift 0x89 "Й",
    // without 0xA9 "й"; scan code 0x35 (row 3 behind Shift's 2.25 units and ten keys) with
    // Shift 0xF0 "Ё", without 0xF1 "ё"; Esc (row 0, first key) is a grey settings key.
    struct Key {
        int row, quarters;  // units to its left, in quarters
        uint8_t shifted, unshifted;
    } keys[] = {{1, 6, 0x89, 0xA9}, {3, 9 + 40, 0xF0, 0xF1}, {0, 4, '!', '1'}, {2, 7 + 44, 0x7E, 0x60}};
    struct Case {
        std::vector<std::string> font_option;
        Bytes font;
        int g;
    } cases[] = {{{}, font16(), 16}, {{"--font", "Vesk:8x08"}, font8(), 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.g);
        std::string png = path("ru.png");
        std::vector<std::string> args = {"show", "--force", exe, "Vesk:Russian", "--png", png};
        args.insert(args.end(), c.font_option.begin(), c.font_option.end());
        Result r = tool(args);
        ASSERT_EQ(r.status, 0) << r.err;
        Image img = read_png(png);
        ASSERT_TRUE(img.ok);
        int k = std::max(3 * c.g, 16) + 8;  // key height
        EXPECT_EQ(img.width, 740u);
        EXPECT_EQ(img.height, uint32_t(2 * 16 + 28 + 4 * (k + 4) + 8));
        for (const Key& key : keys) {
            int x = 12 + key.quarters * 12, y = 2 * 16 + 28 + key.row * (k + 4);
            expect_glyph(img, c.font, c.g, key.shifted, x + 4, y + 4, 2, BLACK, WHITE);
            expect_glyph(img, c.font, c.g, key.unshifted, x + 44 - 20, y + k - 2 * c.g - 4, 2, BLACK, WHITE);
            EXPECT_EQ(img.at(x, y + k / 2), BLACK);  // the frame
        }
        EXPECT_EQ(img.at(12 + 30, 60 + k - 3), GREY);  // inside Esc
        expect_glyph(img, font16(), 16, 'E', 12 + 4, 60 + 4, 1, BLACK, GREY);
    }
}

TEST_F(FontTool, ShowRefusesWhatItCannotDraw) {
    expect_refused(tool({"show", exe, "Vesk HelpText!!!", "--png", path("t.png")}), "only fonts and layouts", shipped);
    expect_refused(tool({"show", exe, "Vesk:English", "--font", "Vesk:Russian", "--png", path("t.png")}),
                   "is not a font", shipped);
    EXPECT_EQ(tool({"show", exe, "Vesk:English"}).status, 2);
    EXPECT_EQ(tool({"show", exe, "Vesk:8x14", "--font", "Vesk:8x08", "--png", path("t.png")}).status, 2);
    put("taken.png", {1});
    EXPECT_EQ(tool({"show", exe, "Vesk:8x14", "--png", path("taken.png")}).status, 1);
    EXPECT_EQ(read_bytes(path("taken.png")), Bytes{1});
    EXPECT_FALSE(fs::exists(path("t.png")));
}

}  // namespace
