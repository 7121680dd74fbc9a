// PSF1/PSF2 parsing and writing. PSF1: 2-byte magic, mode, height; 256 or 512 glyphs of 8
// pixels width; with a table, per glyph 16-bit values ended by 0xFFFF. PSF2: 32-byte
// little-endian header (magic, version, header size, flags, glyph count, bytes per glyph,
// height, width); glyphs start at the header size; the table holds per glyph UTF-8 ended by 0xFF.
// In both tables a glyph's sequences of several characters follow its single characters,
// each started by 0xFFFE (PSF1) or 0xFE (PSF2).
#include "psf/psf.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace psf {
namespace {

constexpr uint8_t PSF1_MAGIC[2] = {0x36, 0x04};
constexpr uint8_t PSF1_MODE_512 = 0x01;
constexpr uint8_t PSF1_MODE_HAS_TAB = 0x02;
constexpr uint8_t PSF1_MODE_HAS_SEQ = 0x04;
constexpr size_t PSF1_HEADER = 4;

constexpr uint8_t PSF2_MAGIC[4] = {0x72, 0xb5, 0x4a, 0x86};
constexpr uint32_t PSF2_HAS_UNICODE_TABLE = 0x01;
constexpr size_t PSF2_HEADER = 32;
constexpr uint16_t PSF1_TABLE_END = 0xFFFF;
constexpr uint16_t PSF1_SEQUENCE = 0xFFFE;
constexpr uint8_t PSF2_TABLE_END = 0xFF;
constexpr uint8_t PSF2_SEQUENCE = 0xFE;

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void put_le32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

ParseResult failure(std::string message) {
    ParseResult r;
    r.error = std::move(message);
    return r;
}

// Copies the glyph block once the header has been checked; refuses a file cut short.
ParseResult take_glyphs(Font font, const uint8_t* data, size_t size, size_t offset) {
    uint64_t need = uint64_t(font.glyph_count) * font.bytes_per_glyph;
    if (offset > size || size - offset < need) {
        return failure("truncated: " + std::to_string(font.glyph_count) + " glyphs of " +
                       std::to_string(font.bytes_per_glyph) + " bytes need " +
                       std::to_string(offset + need) + " bytes, the data has " +
                       std::to_string(size));
    }
    font.glyphs.assign(data + offset, data + offset + need);
    font.table.assign(data + offset + need, data + size);
    ParseResult r;
    r.ok = true;
    r.font = std::move(font);
    return r;
}

ParseResult parse_psf1(const uint8_t* data, size_t size) {
    if (size < PSF1_HEADER) return failure("truncated PSF1 header");
    Font f;
    f.version = 1;
    uint8_t mode = data[2];
    f.width = 8;
    f.height = data[3];
    f.bytes_per_row = 1;
    f.bytes_per_glyph = f.height;
    f.glyph_count = (mode & PSF1_MODE_512) ? 512 : 256;
    f.has_unicode_table = (mode & (PSF1_MODE_HAS_TAB | PSF1_MODE_HAS_SEQ)) != 0;
    if (f.height == 0) return failure("PSF1 glyph height is 0");
    return take_glyphs(std::move(f), data, size, PSF1_HEADER);
}

ParseResult parse_psf2(const uint8_t* data, size_t size) {
    if (size < PSF2_HEADER) return failure("truncated PSF2 header");
    uint32_t version = le32(data + 4);
    uint32_t header_size = le32(data + 8);
    uint32_t flags = le32(data + 12);
    Font f;
    f.version = 2;
    f.glyph_count = le32(data + 16);
    f.bytes_per_glyph = le32(data + 20);
    f.height = le32(data + 24);
    f.width = le32(data + 28);
    f.has_unicode_table = (flags & PSF2_HAS_UNICODE_TABLE) != 0;
    if (version != 0) return failure("unsupported PSF2 version " + std::to_string(version));
    if (header_size < PSF2_HEADER) {
        return failure("PSF2 header size " + std::to_string(header_size) + " is below 32");
    }
    if (f.width == 0 || f.height == 0 || f.glyph_count == 0) {
        return failure("PSF2 width, height and glyph count must not be 0");
    }
    f.bytes_per_row = (f.width + 7) / 8;
    if (uint64_t(f.bytes_per_row) * f.height != f.bytes_per_glyph) {
        return failure("PSF2 glyph size " + std::to_string(f.bytes_per_glyph) +
                       " does not match " + std::to_string(f.width) + "x" +
                       std::to_string(f.height) + " pixels");
    }
    return take_glyphs(std::move(f), data, size, header_size);
}

}  // namespace

ParseResult parse(const uint8_t* data, size_t size) {
    if (size >= 4 && std::equal(PSF2_MAGIC, PSF2_MAGIC + 4, data)) return parse_psf2(data, size);
    if (size >= 2 && data[0] == PSF1_MAGIC[0] && data[1] == PSF1_MAGIC[1]) {
        return parse_psf1(data, size);
    }
    return failure("not a PSF file (no PSF1 or PSF2 magic number)");
}

ParseResult parse(const std::vector<uint8_t>& bytes) { return parse(bytes.data(), bytes.size()); }

ParseResult read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return failure(path + ": cannot open");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ParseResult r = parse(bytes);
    if (!r.ok) r.error = path + ": " + r.error;
    return r;
}

std::string utf8_of(char32_t u) {
    std::string out;
    if (u < 0x80) {
        out.push_back(char(u));
    } else if (u < 0x800) {
        out.push_back(char(0xC0 | u >> 6));
    } else if (u < 0x10000) {
        out.push_back(char(0xE0 | u >> 12));
        out.push_back(char(0x80 | ((u >> 6) & 0x3F)));
    } else {
        out.push_back(char(0xF0 | u >> 18));
        out.push_back(char(0x80 | ((u >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((u >> 6) & 0x3F)));
    }
    if (u >= 0x80) out.push_back(char(0x80 | (u & 0x3F)));
    return out;
}

std::vector<uint8_t> glyph_rows(const Font& font, uint32_t index) {
    uint8_t keep = uint8_t(0xFF << (8 - font.width));
    std::vector<uint8_t> rows(font.glyph(index), font.glyph(index) + font.height);
    for (uint8_t& r : rows) r &= keep;
    return rows;
}

namespace {

// One UTF-8 character at p (at most `left` bytes); 0 bytes used when malformed.
size_t utf8_char(const uint8_t* p, size_t left, char32_t& c) {
    size_t n = p[0] < 0x80 ? 1 : (p[0] & 0xE0) == 0xC0 ? 2 : (p[0] & 0xF0) == 0xE0 ? 3 : (p[0] & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || n > left) return 0;
    c = n == 1 ? p[0] : p[0] & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        c = c << 6 | (p[i] & 0x3F);
    }
    static constexpr char32_t LEAST[5] = {0, 0, 0x80, 0x800, 0x10000};
    return c < LEAST[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? 0 : n;
}

enum class Item { character, glyph_end, sequence, cut, malformed };

// The table's item at `at`, which it then passes.
Item next_item(const Font& font, size_t& at, char32_t& c) {
    const std::vector<uint8_t>& t = font.table;
    if (font.version == 1) {
        if (t.size() - at < 2) return Item::cut;
        c = char32_t(t[at] | t[at + 1] << 8);
        at += 2;
        return c == PSF1_TABLE_END ? Item::glyph_end : c == PSF1_SEQUENCE ? Item::sequence : Item::character;
    }
    if (at == t.size()) return Item::cut;
    if (t[at] == PSF2_TABLE_END || t[at] == PSF2_SEQUENCE) return t[at++] == PSF2_TABLE_END ? Item::glyph_end : Item::sequence;
    size_t n = utf8_char(&t[at], t.size() - at, c);
    at += n;
    return n ? Item::character : Item::malformed;
}

}  // namespace

GlyphCharacters read_unicode_table(const Font& font) {
    GlyphCharacters r;
    size_t at = 0;
    for (uint32_t g = 0; g < font.glyph_count; ++g) {
        std::vector<char32_t> chars;
        bool in_sequences = false;
        for (;;) {
            char32_t c = 0;
            size_t item_at = at;
            Item item = next_item(font, at, c);
            if (item == Item::cut) {
                r.error = "the Unicode table ends at glyph " + std::to_string(g) + " of " +
                          std::to_string(font.glyph_count);
                return r;
            }
            if (item == Item::malformed) {
                r.error = "the Unicode table holds malformed UTF-8 at its byte " + std::to_string(item_at) +
                          " (glyph " + std::to_string(g) + ")";
                return r;
            }
            if (item == Item::glyph_end) break;
            if (item == Item::sequence) in_sequences = true;
            if (item == Item::character && !in_sequences) chars.push_back(c);
        }
        r.chars.push_back(std::move(chars));
    }
    r.ok = true;
    return r;
}

std::string glyph_shape_fault(const Font& font) {
    if (font.width > 8) return "glyphs are " + std::to_string(font.width) + " pixels wide, more than 8";
    if (font.height < 1 || font.height > 32) return "glyph height " + std::to_string(font.height) + " is outside 1 to 32";
    return {};
}

GlyphSet to_glyph_set(const Font& font) {
    GlyphSet set;
    set.error = glyph_shape_fault(font);
    if (set.error.empty() && font.glyph_count < 256)
        set.error = "only " + std::to_string(font.glyph_count) + " glyphs, 256 needed";
    if (!set.error.empty()) return set;
    set.ok = true;
    set.height = uint16_t(font.height);
    for (uint32_t g = 0; g < 256; ++g) {
        std::vector<uint8_t> rows = glyph_rows(font, g);
        set.glyphs.insert(set.glyphs.end(), rows.begin(), rows.end());
    }
    return set;
}

std::vector<uint8_t> write(int version, uint16_t height, const std::vector<uint8_t>& glyphs,
                           const UnicodeTable& unicode) {
    std::vector<uint8_t> out;
    bool table = !unicode.empty();
    if (version == 1) {
        out = {PSF1_MAGIC[0], PSF1_MAGIC[1], uint8_t(table ? PSF1_MODE_HAS_TAB : 0), uint8_t(height)};
    } else {
        out.assign(PSF2_MAGIC, PSF2_MAGIC + 4);
        for (uint32_t v : {0u, uint32_t(PSF2_HEADER), table ? PSF2_HAS_UNICODE_TABLE : 0u, 256u,
                           uint32_t(height), uint32_t(height), 8u})
            put_le32(out, v);
    }
    out.insert(out.end(), glyphs.begin(), glyphs.begin() + 256 * height);
    if (!table) return out;
    for (char32_t c : unicode) {
        if (version == 1) {
            if (c) {
                out.push_back(uint8_t(c));
                out.push_back(uint8_t(c >> 8));
            }
            out.push_back(uint8_t(PSF1_TABLE_END));
            out.push_back(uint8_t(PSF1_TABLE_END >> 8));
        } else {
            if (c) {
                std::string bytes = utf8_of(c);
                out.insert(out.end(), bytes.begin(), bytes.end());
            }
            out.push_back(PSF2_TABLE_END);
        }
    }
    return out;
}

}  // namespace psf
