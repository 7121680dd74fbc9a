// PC Screen Font files (PSF1 and PSF2): reading header fields and glyph bitmaps, and writing
// a 256-glyph font of 8 pixel wide glyphs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace psf {

struct Font {
    int version = 0;                // 1 or 2
    uint32_t width = 0;             // pixels per row (PSF1: always 8)
    uint32_t height = 0;            // rows per glyph
    uint32_t glyph_count = 0;       // PSF1: 256 or 512
    uint32_t bytes_per_row = 0;     // (width + 7) / 8, leftmost pixel in bit 7
    uint32_t bytes_per_glyph = 0;   // height * bytes_per_row
    bool has_unicode_table = false; // present in the file
    std::vector<uint8_t> glyphs;    // glyph_count * bytes_per_glyph bytes, glyph 0 first
    std::vector<uint8_t> table;     // the bytes behind the glyphs: the Unicode table, if any

    const uint8_t* glyph(uint32_t index) const { return glyphs.data() + size_t(index) * bytes_per_glyph; }
};

// Either a font (ok) or a message saying what is wrong with the data.
struct ParseResult {
    bool ok = false;
    Font font;
    std::string error;
};

ParseResult parse(const uint8_t* data, size_t size);
ParseResult parse(const std::vector<uint8_t>& bytes);
// Reads and parses a file; errors name the path.
ParseResult read_file(const std::string& path);

// A glyph set as a font object holds it: 256 glyphs of one byte per row, height 1 to 32.
struct GlyphSet {
    bool ok = false;
    uint16_t height = 0;
    std::vector<uint8_t> glyphs;  // 256 * height bytes
    std::string error;
};

// Why a font's glyphs cannot be a font object's: more than 8 pixels wide or a height
// outside 1 to 32; empty when they can.
std::string glyph_shape_fault(const Font& font);

// The first 256 glyphs of a font at most 8 pixels wide, placed left-aligned; other fonts
// are refused with a reason.
GlyphSet to_glyph_set(const Font& font);

// The rows of glyph `index` of a font at most 8 pixels wide, one byte each, the leftmost
// pixel in bit 7 and the bits right of the glyph's width clear.
std::vector<uint8_t> glyph_rows(const Font& font, uint32_t index);

// The characters each glyph stands for by the font's Unicode table, one list per glyph;
// sequences of several characters are left out. Refuses a table cut short or, in PSF2,
// malformed UTF-8.
struct GlyphCharacters {
    bool ok = false;
    std::vector<std::vector<char32_t>> chars;  // glyph_count lists
    std::string error;
};
GlyphCharacters read_unicode_table(const Font& font);

// The UTF-8 bytes of one character, one to four (as the PSF2 table holds them).
std::string utf8_of(char32_t ch);

// One Unicode character per glyph (0: the glyph stands for none), for a file's Unicode table.
using UnicodeTable = std::vector<char32_t>;

// A PSF file of the 256 glyphs (`glyphs` holds 256 * height bytes, height 1 to 32): PSF1
// (4-byte header, mode 0, or 0x02 with a table of 16-bit values) or PSF2 (32-byte header,
// version 0, flags 0, or 1 with a table of UTF-8 sequences). `unicode` empty: no table;
// otherwise 256 entries, written in glyph order, each ended by the format's terminator.
std::vector<uint8_t> write(int version, uint16_t height, const std::vector<uint8_t>& glyphs,
                           const UnicodeTable& unicode);

}  // namespace psf
