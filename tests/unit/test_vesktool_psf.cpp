// vesktool add with PSF console fonts that carry a Unicode table: each code gets the glyph of
// its code page 866 character, missing codes come from the shipped fonts, packed .psf.gz files,
// narrow fonts; on small fixtures and on the Linux console fonts of console-setup-linux.
#include <zlib.h>

#include <set>

#include "vesktool/files.h"
#include "vesktool_fixture.h"

namespace {

using namespace vesktool_test;

const std::string CONSOLE_FONTS = "/usr/share/consolefonts/";

void le32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void utf8(Bytes& b, char32_t c) {
    if (c < 0x80) {
        b.push_back(uint8_t(c));
    } else if (c < 0x800) {
        b.insert(b.end(), {uint8_t(0xC0 | c >> 6), uint8_t(0x80 | (c & 0x3F))});
    } else {
        b.insert(b.end(), {uint8_t(0xE0 | c >> 12), uint8_t(0x80 | (c >> 6 & 0x3F)), uint8_t(0x80 | (c & 0x3F))});
    }
}

// What one glyph of a fixture lists: its characters, then sequences of several.
struct Entry {
    std::vector<char32_t> chars;
    std::vector<std::vector<char32_t>> sequences;
};

// A PSF font whose glyph g is pattern(g, row) in its rows (masked to `width`), with a Unicode
// table of `entries` for the first glyphs and empty lists for the others. PSF1: 256 glyphs,
// mode 0x02 (0x06 with sequences), 16-bit values, 0xFFFE before each sequence, 0xFFFF at the
// end of a glyph's list; PSF2: flags 1, UTF-8, 0xFE and 0xFF.
Bytes psf_with_table(int version, uint32_t height, const std::vector<Entry>& entries, uint32_t width = 8,
                     uint32_t count = 256) {
    uint8_t keep = uint8_t(0xFF << (8 - std::min(width, 8u)));
    uint32_t row_bytes = (width + 7) / 8;
    Bytes f;
    if (version == 1) {
        f = {0x36, 0x04, 0x06, uint8_t(height)};
    } else {
        f = {0x72, 0xB5, 0x4A, 0x86};
        for (uint32_t v : {0u, 32u, 1u, count, height * row_bytes, height, width}) le32(f, v);
    }
    for (uint32_t g = 0; g < count; ++g)
        for (uint32_t r = 0; r < height; ++r)
            for (uint32_t k = 0; k < row_bytes; ++k) f.push_back(k == 0 ? uint8_t(pattern(g, r) & keep) : 0);
    for (uint32_t g = 0; g < count; ++g) {
        Entry e = g < entries.size() ? entries[g] : Entry{};
        auto value = [&](char32_t c) {
            if (version == 1) f.insert(f.end(), {uint8_t(c), uint8_t(c >> 8)});
            else utf8(f, c);
        };
        for (char32_t c : e.chars) value(c);
        for (const auto& seq : e.sequences) {
            if (version == 1) f.insert(f.end(), {0xFE, 0xFF});
            else f.push_back(0xFE);
            for (char32_t c : seq) value(c);
        }
        if (version == 1) f.insert(f.end(), {0xFF, 0xFF});
        else f.push_back(0xFF);
    }
    return f;
}

Bytes gzipped(const Bytes& data) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    Bytes out(deflateBound(&z, uLong(data.size())) + 32);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = uInt(data.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

Bytes ungzipped(const std::string& path) {
    Bytes packed = read_bytes(path);
    Bytes out(1 << 20);
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, 16 + MAX_WBITS), Z_OK);
    z.next_in = packed.data();
    z.avail_in = uInt(packed.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END) << path;
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

// Code page 866 as Python's codecs define it, with the symbols of the IBM PC character set for
// 0x01 to 0x1F and 0x7F; code 0 stands for no character.
std::vector<char32_t> code_page_866() {
    static const char32_t PC_SYMBOLS[] = U"☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
    std::vector<char32_t> t(256, 0);
    std::unique_ptr<FILE, int (*)(FILE*)> p(
        popen("python3 -c \"print(' '.join('%x' % ord(bytes([c]).decode('cp866')) for c in range(256)))\"", "r"),
        pclose);
    for (unsigned c = 0; p && c < 256; ++c) {
        unsigned u = 0;
        if (std::fscanf(p.get(), "%x", &u) == 1) t[c] = u;
    }
    for (unsigned c = 1; c < 0x20; ++c) t[c] = PC_SYMBOLS[c - 1];
    t[0x7F] = U'⌂';
    t[0] = 0;
    return t;
}

std::string hex2(unsigned c) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", c);
    return buf;
}

struct PsfTool : ShippedTool {
    Bytes shipped_font(uint32_t height) const {
        for (size_t i : {5, 6, 7})
            if (word(shipped_records[i].payload, 16) == height) return glyphs_of(shipped_records[i]);
        return {};
    }
    Bytes help_font() const { return glyphs_of(shipped_records[0]); }
    Rec added() const { return records(now()).back(); }
    // The line that reports the codes taken from elsewhere.
    static std::string missing_line(const std::string& in, const std::vector<unsigned>& codes, const std::string& from) {
        std::string list;
        for (unsigned c : codes) list += (list.empty() ? "" : " ") + hex2(c);
        return std::to_string(codes.size()) + (codes.size() == 1 ? " code of code page 866 has" : " codes of code page 866 have") +
               " no glyph in " + in + ", taken from " + from + ": " + list + "\n";
    }
};

// Code page 866 places (from its definition) of the characters the fixture's glyphs list.
struct Placement {
    unsigned code;
    uint32_t glyph;
};
const std::vector<Entry> FIXTURE = {
    {{U'A', U'А'}, {}},          // glyph 0: Latin A and Cyrillic А share it
    {{U'а'}, {}},                // 1
    {{U'☺'}, {}},                // 2
    {{U'▶'}, {}},                // 3: the other form of ►
    {{U'⌂'}, {}},                // 4
    {{U'Ё'}, {{U'Е', 0x308}}},   // 5: also as Е with a diaeresis
    {{U'я'}, {}},                // 6
    {{U'▓'}, {}},                // 7
    {{0xA0}, {}},                // 8: no-break space
    {{}, {{U'И', 0x306}}},       // 9: Й only as a sequence, so code 0x89 has no glyph
    {{U'A', U'░'}, {}},          // 10: A again (glyph 0 keeps it), ░
};
const std::vector<Placement> FIXTURE_PLACES = {{0x41, 0}, {0x80, 0}, {0xA0, 1}, {0x01, 2}, {0x10, 3}, {0x7F, 4},
                                               {0xF0, 5}, {0xEF, 6}, {0xB2, 7}, {0xFF, 8}, {0xB0, 10}};

TEST_F(PsfTool, AFontWithATableGetsEachGlyphAtTheCodeOfItsCharacter) {
    for (int version : {1, 2}) {
        for (bool packed : {false, true}) {
            SCOPED_TRACE("PSF" + std::to_string(version) + (packed ? " packed" : ""));
            write_bytes(exe, shipped);
            Bytes font = psf_with_table(version, 16, FIXTURE);
            std::string in = put(packed ? "ordered.psf.gz" : "ordered.psf", packed ? gzipped(font) : font);
            Result r = tool({"add", exe, in});
            ASSERT_EQ(r.status, 0) << r.err;
            Rec rec = added();
            EXPECT_EQ(rec.name, padded("ordered"));
            ASSERT_EQ(word(rec.payload, 16), 16);
            Bytes got = glyphs_of(rec), vesk16 = shipped_font(16);
            std::vector<unsigned> missing;
            for (unsigned code = 0; code < 256; ++code) {
                auto at = std::find_if(FIXTURE_PLACES.begin(), FIXTURE_PLACES.end(),
                                       [&](const Placement& p) { return p.code == code; });
                if (at == FIXTURE_PLACES.end()) missing.push_back(code);
                for (uint32_t row = 0; row < 16; ++row)
                    ASSERT_EQ(got[code * 16 + row], at != FIXTURE_PLACES.end() ? pattern(at->glyph, row) : vesk16[code * 16 + row])
                        << "code " << hex2(code) << " row " << row;
            }
            EXPECT_EQ(r.out, "added font \"ordered\" (8x16) as object 10\n" + missing_line(in, missing, "\"Vesk:8x16\""));
        }
    }
}

TEST_F(PsfTool, MissingCodesComeFromTheShippedFontOfTheHeightOrTheNearestScaled) {
    // One glyph, "A"; the full block 0xDB is taken from elsewhere: every row set at any height.
    const std::vector<Entry> only_a = {{{U'A'}, {}}};
    struct Case {
        uint32_t height;
        std::vector<std::string> deleted;
        std::string from;
        Bytes expected;  // the glyphs of the codes taken from elsewhere; empty: scaled
    } cases[] = {
        {8, {}, "\"Vesk:8x08\"", shipped_font(8)},
        {14, {}, "\"Vesk:8x14\"", shipped_font(14)},
        {8, {"Vesk:8x08"}, "\"8x8 Help Font\"", help_font()},
        {13, {}, "\"Vesk:8x14\" scaled to 13 lines", {}},
        {16, {"Vesk:8x16"}, "\"Vesk:8x14\" scaled to 16 lines", {}},
        {1, {}, "\"Vesk:8x08\" scaled to 1 line", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        write_bytes(exe, shipped);
        for (const std::string& d : c.deleted) ASSERT_EQ(tool({"delete", exe, d}).status, 0);
        std::string in = put("one.psf", psf_with_table(2, c.height, only_a));
        Result r = tool({"add", exe, in});
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<unsigned> missing;
        for (unsigned code = 0; code < 256; ++code)
            if (code != 0x41) missing.push_back(code);
        EXPECT_NE(r.out.find(missing_line(in, missing, c.from)), std::string::npos) << r.out;
        Bytes got = glyphs_of(added());
        ASSERT_EQ(got.size(), 256 * c.height);
        for (uint32_t row = 0; row < c.height; ++row) {
            EXPECT_EQ(got[0x41 * c.height + row], pattern(0, row)) << row;
            EXPECT_EQ(got[0xDB * c.height + row], 0xFF) << row;
        }
        if (!c.expected.empty())
            for (unsigned code : missing)
                for (uint32_t row = 0; row < c.height; ++row)
                    ASSERT_EQ(got[code * c.height + row], c.expected[code * c.height + row]) << hex2(code) << " " << row;
    }
}

TEST_F(PsfTool, NarrowFontsGoToTheLeftAndWideOnesAreRefused) {
    // PSF2 fonts 6 pixels wide whose rows hold stray bits right of the glyph: with a table and
    // without, the glyphs keep bits 7 to 2 only.
    for (bool table : {true, false}) {
        SCOPED_TRACE(table ? "with a table" : "without");
        write_bytes(exe, shipped);
        Bytes f = psf_with_table(2, 12, FIXTURE);
        if (!table) {
            f.resize(32 + 256 * 12);
            f[12] = 0;  // flags
        }
        f[28] = 6;  // width
        for (uint32_t g = 0; g < 256; ++g)
            for (uint32_t row = 0; row < 12; ++row) f[32 + g * 12 + row] = pattern(g, row);
        Result r = tool({"add", exe, put("narrow.psf", f)});
        ASSERT_EQ(r.status, 0) << r.err;
        Bytes got = glyphs_of(added());
        uint32_t at_80 = table ? 0 : 0x80, at_ef = table ? 6 : 0xEF;  // glyphs of codes 0x80, 0xEF
        for (uint32_t row = 0; row < 12; ++row) {
            EXPECT_EQ(got[0x80 * 12 + row], pattern(at_80, row) & 0xFC) << row;
            EXPECT_EQ(got[0xEF * 12 + row], pattern(at_ef, row) & 0xFC) << row;
        }
    }
    Bytes before = now();
    expect_refused(tool({"add", exe, put("wide.psf", psf_with_table(2, 16, FIXTURE, 9))}), "9 pixels wide", before);
}

TEST_F(PsfTool, CodePageOptionTakesOnly866ForPsfFonts) {
    std::string with_table = put("t.psf", psf_with_table(1, 16, FIXTURE));
    Bytes plain = {0x72, 0xB5, 0x4A, 0x86};
    for (uint32_t v : {0u, 32u, 0u, 256u, 8u, 8u, 8u}) le32(plain, v);
    plain.resize(32 + 256 * 8, 0x18);
    std::string without = put("p.psf", plain);
    for (const std::string& in : {with_table, without}) {
        SCOPED_TRACE(in);
        write_bytes(exe, shipped);
        expect_refused(tool({"add", exe, in, "--codepage", "437"}),
                       "placed by the characters of code page 866 only; --codepage 437 is not available", shipped);
        Result r = tool({"add", exe, in, "--codepage", "866"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(records(now()).size(), 10u);
    }
    // Without a table the glyphs stay in file order.
    EXPECT_EQ(glyphs_of(added()), Bytes(256 * 8, 0x18));
    Result r = tool({"add", exe, without, "--height", "8"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--height are for code-page (.cpi) files"), std::string::npos) << r.err;
}

TEST_F(PsfTool, DamagedTablesAndPackingsAreRefused) {
    Bytes good = psf_with_table(2, 16, FIXTURE);
    Bytes cut_table(good.begin(), good.end() - 100);  // the last 100 glyphs have no list
    Bytes bad_utf8 = good;
    bad_utf8[32 + 256 * 16 + 1] = 0x80;  // "A" followed by a lone continuation byte
    Bytes packed = gzipped(good);
    Bytes cut_packing(packed.begin(), packed.end() - 10);
    Bytes broken_packing = packed;
    broken_packing[packed.size() / 2] ^= 0xFF;
    Bytes bomb = gzipped(Bytes(9 << 20, 0));  // unpacks to 9 MiB
    struct Case {
        const char* file;
        Bytes bytes;
        const char* phrase;
    } cases[] = {
        {"cut.psf", cut_table, "PSF font refused: the Unicode table ends at glyph 156 of 256"},
        {"utf8.psf", bad_utf8, "PSF font refused: the Unicode table holds malformed UTF-8 at its byte 1 (glyph 0)"},
        {"cut.psf.gz", cut_packing, "gzip data cut short"},
        {"broken.psf.gz", broken_packing, "damaged gzip data"},
        {"bomb.psf.gz", bomb, "gzip data that unpack to more than 8388608 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        expect_refused(tool({"add", exe, put(c.file, c.bytes)}), c.phrase, shipped);
    }
}

TEST(Cp866Table, IsCodePage866WithThePcSymbolsBelowTheBlank) {
    std::vector<char32_t> expected = code_page_866();
    ASSERT_EQ(expected[0x80], U'А') << "python3 gave no cp866 table";
    EXPECT_EQ(vesktool::cp866_unicode(), expected);
}

// ---- the Linux console fonts (console-setup-linux, installed by scripts/deps.sh)

// Each code's glyph from the font as psfgettable reads its table: the first glyph listing the
// code's character or, for ► ◄ ♦, ▶ ◀ ◆; codes without one are the shipped font's.
TEST_F(PsfTool, ConsoleFontsGetTheGlyphsOfTheirCodePage866Characters) {
    const std::vector<char32_t> cp866 = code_page_866();
    const std::map<char32_t, char32_t> other_form = {{U'►', U'▶'}, {U'◄', U'◀'}, {U'♦', U'◆'}};
    struct Case {
        const char* font;
        uint32_t height, width;
        const char* from;  // where missing codes come from
    } cases[] = {
        {"CyrSlav-Terminus16", 16, 8, "\"Vesk:8x16\""},
        {"CyrSlav-Fixed16", 16, 8, "\"Vesk:8x16\""},
        {"Uni2-VGA16", 16, 8, "\"Vesk:8x16\""},
        {"CyrSlav-VGA14", 14, 8, "\"Vesk:8x14\""},
        {"Uni2-VGA8", 8, 8, "\"Vesk:8x08\""},
        {"CyrSlav-Fixed13", 13, 8, "\"Vesk:8x14\" scaled to 13 lines"},
        {"CyrSlav-Terminus12x6", 12, 6, "\"Vesk:8x14\" scaled to 12 lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        write_bytes(exe, shipped);
        std::string gz = CONSOLE_FONTS + c.font + ".psf.gz";
        ASSERT_TRUE(fs::exists(gz)) << gz << " missing: scripts/deps.sh installs console-setup-linux";
        Bytes font = ungzipped(gz);
        std::string plain = put("plain.psf", font);
        std::map<int, std::string> table = console_table(plain);
        ASSERT_GE(table.size(), 256u) << "psfgettable read no table of " << plain;
        bool psf1 = font[0] == 0x36;
        size_t glyphs_at = psf1 ? 4 : size_t(font[8] | font[9] << 8);
        auto glyph_with = [&](char32_t u) {
            char want[16];
            std::snprintf(want, sizeof want, "U+%04x", unsigned(u));
            for (auto& [g, chars] : table)
                if ((" " + chars + " ").find(std::string(" ") + want + " ") != std::string::npos) return g;
            return -1;
        };
        Result r = tool({"add", "--name", "console", exe, gz});
        ASSERT_EQ(r.status, 0) << r.err;
        Bytes got = glyphs_of(added());
        ASSERT_EQ(got.size(), 256 * c.height);
        Bytes fallback = shipped_font(c.height);
        uint8_t keep = uint8_t(0xFF << (8 - c.width));
        std::vector<unsigned> missing;
        for (unsigned code = 0; code < 256; ++code) {
            int g = glyph_with(cp866[code]);
            if (g < 0 && other_form.count(cp866[code])) g = glyph_with(other_form.at(cp866[code]));
            if (g < 0) missing.push_back(code);
            for (uint32_t row = 0; row < c.height; ++row) {
                if (g >= 0)
                    ASSERT_EQ(got[code * c.height + row], font[glyphs_at + g * c.height + row] & keep)
                        << "code " << hex2(code) << " row " << row;
                else if (!fallback.empty())
                    ASSERT_EQ(got[code * c.height + row], fallback[code * c.height + row])
                        << "code " << hex2(code) << " row " << row;
            }
        }
        EXPECT_EQ(r.out, "added font \"console\" (8x" + std::to_string(c.height) + ") as object 10\n" +
                             missing_line(gz, missing, c.from));
        // Cyrillic and box drawing are in every one of these fonts: none of them is missing.
        for (unsigned code : {0x80u, 0x9Fu, 0xA0u, 0xAFu, 0xC5u, 0xE0u, 0xEFu, 0xF0u, 0xF1u})
            EXPECT_EQ(std::count(missing.begin(), missing.end(), code), 0) << hex2(code);
    }
}

}  // namespace
