// PSF1/PSF2 parsing and writing. PSF1: 2-byte magic, mode, height; 256 or 512 glyphs of 8
// pixels width; with a table, per glyph 16-bit values ended by 0xFFFF. PSF2: 32-byte
// little-endian header (magic, version, header size, flags, glyph count, bytes per glyph,
// height, width); glyphs start at the header size; the table holds per glyph UTF-8 ended by 0xFF.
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
constexpr uint8_t PSF2_TABLE_END = 0xFF;

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void put_le32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

void put_utf8(std::vector<uint8_t>& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(uint8_t(c));
    } else if (c < 0x800) {
        out.push_back(uint8_t(0xC0 | c >> 6));
        out.push_back(uint8_t(0x80 | (c & 0x3F)));
    } else {
        out.push_back(uint8_t(0xE0 | c >> 12));
        out.push_back(uint8_t(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(uint8_t(0x80 | (c & 0x3F)));
    }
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

GlyphSet to_glyph_set(const Font& font) {
    GlyphSet set;
    if (font.width != 8) {
        set.error = "glyphs are " + std::to_string(font.width) + " pixels wide, not 8";
    } else if (font.height < 1 || font.height > 32) {
        set.error = "glyph height " + std::to_string(font.height) + " is outside 1 to 32";
    } else if (font.glyph_count < 256) {
        set.error = "only " + std::to_string(font.glyph_count) + " glyphs, 256 needed";
    } else {
        set.ok = true;
        set.height = uint16_t(font.height);
        set.glyphs.assign(font.glyphs.begin(), font.glyphs.begin() + 256 * font.height);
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
            if (c) put_utf8(out, c);
            out.push_back(PSF2_TABLE_END);
        }
    }
    return out;
}

}  // namespace psf
