// Code-page information files. Layout (little-endian):
//   file header, 23 bytes: tag (0xFF "FONT   " or 0x7F "DRFONT "), 8 reserved, pointer
//     count (16-bit), pointer type (8-bit), offset of the font info header (32-bit);
//   DRFONT only, from offset 23: N (8-bit), N font heights (8-bit each), N offsets of the
//     glyph tables of those heights (32-bit each);
//   font info header: number of code page entries (16-bit); the first entry follows it;
//   code page entry, 28 bytes: size, offset of the next entry (32-bit), device type,
//     device name (8, blank padded), code page, 6 reserved, offset of the font data (32-bit);
//   font data: version (1 plain, 2 DRFONT), number of fonts, size of the data;
//   plain screen font: height, width, 2 aspect bytes, character count, then the glyphs;
//   DRFONT screen fonts: the 6-byte font headers, then one table of 256 16-bit glyph
//     numbers; glyph n of height H is H bytes at the glyph table of height H + n x H.
// Offsets are from the start of the file. Each chain is followed once: the entries must move
// forward through the file and, like the font data, every part is read at most once, so a
// damaged offset cannot make the reader go round or take more memory than the file's size.
#include "vesktool/cpi.h"

#include <cstring>
#include <map>

namespace vesktool::cpi {
namespace {

constexpr uint8_t FONT_TAG[8] = {0xFF, 'F', 'O', 'N', 'T', ' ', ' ', ' '};
constexpr uint8_t DRFONT_TAG[8] = {0x7F, 'D', 'R', 'F', 'O', 'N', 'T', ' '};
constexpr size_t FILE_HEADER = 23;
constexpr size_t ENTRY_HEADER = 28;
constexpr size_t DATA_HEADER = 6;
constexpr size_t FONT_HEADER = 6;
constexpr size_t DRFONT_INDEX_ENTRIES = 256;
constexpr uint16_t DATA_PLAIN = 1;
constexpr uint16_t DATA_DRFONT = 2;
constexpr unsigned MAX_HEIGHT = 32;

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::string hex(uint64_t v) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    do {
        s.insert(s.begin(), digits[v & 15]);
        v >>= 4;
    } while (v);
    return "0x" + s;
}

struct DrTable {
    uint8_t height;
    uint32_t offset;
};

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : d_(data), size_(size) {}

    ParseResult run() {
        if (size_ < FILE_HEADER) return fail("cut short inside its 23-byte file header");
        file_.drfont = std::memcmp(d_, DRFONT_TAG, sizeof DRFONT_TAG) == 0;
        if (!file_.drfont && std::memcmp(d_, FONT_TAG, sizeof FONT_TAG) != 0)
            return fail("no FONT or DRFONT file tag: not a code-page information file");
        if (file_.drfont && !read_drfont_tables()) return result_;
        uint32_t info = le32(d_ + 19);
        if (!inside(info, 2)) return fail("the font info header at " + hex(info) + " lies past the end");
        uint16_t count = le16(d_ + info);
        uint64_t entry = uint64_t(info) + 2;
        // A file cut inside its first entry is reported as cut; past that the count must fit.
        if (inside(entry, ENTRY_HEADER) && uint64_t(count) * ENTRY_HEADER > size_ - entry)
            return fail("the font info header at " + hex(info) + " counts " + std::to_string(count) +
                        " code page entries of 28 bytes; the " + std::to_string(size_ - entry) +
                        " bytes behind it hold " + std::to_string((size_ - entry) / ENTRY_HEADER));
        uint64_t previous = 0;
        for (unsigned i = 0; i < count; ++i) {
            std::string which = "code page entry " + std::to_string(i + 1);
            if (i > 0 && entry < previous + ENTRY_HEADER)
                return fail(which + " at " + hex(entry) + " does not lie behind code page entry " +
                            std::to_string(i) + " at " + hex(previous) + ": the chain of entries goes back");
            if (!inside(entry, ENTRY_HEADER))
                return fail(which + " at " + hex(entry) + " lies past the end");
            if (!take(entry, ENTRY_HEADER, which)) return result_;
            const uint8_t* e = d_ + entry;
            CodePage cp;
            cp.device_type = le16(e + 6);
            cp.device.assign(reinterpret_cast<const char*>(e + 8), 8);
            while (!cp.device.empty() && (cp.device.back() == ' ' || cp.device.back() == '\0'))
                cp.device.pop_back();
            cp.number = le16(e + 16);
            if (cp.device_type == DEVICE_SCREEN && !read_screen_fonts(le32(e + 24), cp, which))
                return result_;
            file_.code_pages.push_back(std::move(cp));
            previous = entry;
            entry = le32(e + 2);
        }
        result_.ok = true;
        result_.file = std::move(file_);
        return result_;
    }

private:
    const uint8_t* d_;
    size_t size_;
    File file_;
    std::vector<DrTable> tables_;
    std::map<uint64_t, std::pair<uint64_t, std::string>> taken_;  // start -> end, what it is
    ParseResult result_;

    // Records the bytes [at, at + length) as read for `what`; refuses bytes read before.
    bool take(uint64_t at, uint64_t length, const std::string& what) {
        auto next = taken_.lower_bound(at);
        if (next != taken_.end() && next->first < at + length)
            return failed(what + " at " + hex(at) + " overlaps " + next->second.second + " at " + hex(next->first));
        if (next != taken_.begin() && std::prev(next)->second.first > at)
            return failed(what + " at " + hex(at) + " overlaps " + std::prev(next)->second.second + " at " +
                          hex(std::prev(next)->first));
        taken_.emplace(at, std::make_pair(at + length, what));
        return true;
    }

    bool inside(uint64_t offset, uint64_t length) const { return offset <= size_ && length <= size_ - offset; }

    ParseResult fail(const std::string& why) {
        result_.ok = false;
        result_.error = why;
        return result_;
    }
    bool failed(const std::string& why) {
        fail(why);
        return false;
    }

    static bool height_ok(unsigned h) { return h >= 1 && h <= MAX_HEIGHT; }

    bool read_drfont_tables() {
        if (!inside(FILE_HEADER, 1)) return failed("cut short inside its DRFONT header");
        unsigned n = d_[FILE_HEADER];
        if (!inside(FILE_HEADER + 1, 5 * n)) return failed("cut short inside its DRFONT header");
        for (unsigned k = 0; k < n; ++k) {
            DrTable t{d_[FILE_HEADER + 1 + k], le32(d_ + FILE_HEADER + 1 + n + 4 * k)};
            if (!height_ok(t.height))
                return failed("DRFONT header: font height " + std::to_string(t.height) + " is outside 1 to 32");
            if (t.offset >= size_)
                return failed("DRFONT header: the 8x" + std::to_string(t.height) + " glyphs at " +
                              hex(t.offset) + " lie past the end");
            tables_.push_back(t);
        }
        return true;
    }

    bool read_screen_fonts(uint32_t at, CodePage& cp, const std::string& which) {
        std::string where = which + " (code page " + std::to_string(cp.number) + ")";
        if (!inside(at, DATA_HEADER)) return failed(where + ": its font data at " + hex(at) + " lie past the end");
        uint16_t version = le16(d_ + at);
        uint16_t fonts = le16(d_ + at + 2);
        uint64_t pos = uint64_t(at) + DATA_HEADER;
        if (inside(pos, FONT_HEADER) && uint64_t(fonts) * FONT_HEADER > size_ - pos)
            return failed(where + ": its font data at " + hex(at) + " count " + std::to_string(fonts) +
                          " fonts of at least 6 bytes; the " + std::to_string(size_ - pos) +
                          " bytes behind them hold " + std::to_string((size_ - pos) / FONT_HEADER));
        if (version == DATA_DRFONT && file_.drfont) {
            if (!read_drfont_fonts(pos, fonts, cp, where)) return false;
            return take(at, DATA_HEADER + uint64_t(fonts) * FONT_HEADER + 2 * DRFONT_INDEX_ENTRIES,
                        where + ": its font data");
        }
        if (version == DATA_DRFONT) return failed(where + ": DRFONT font data in a file tagged FONT");
        if (version != DATA_PLAIN)
            return failed(where + ": unknown font data version " + std::to_string(version));
        for (unsigned f = 0; f < fonts; ++f) {
            if (!inside(pos, FONT_HEADER)) return failed(where + ": cut short inside font " + std::to_string(f + 1));
            ScreenFont font;
            if (!font_header(d_ + pos, font, where)) return false;
            uint64_t bytes = uint64_t(font.chars) * font.height * ((font.width + 7u) / 8);
            pos += FONT_HEADER;
            if (!inside(pos, bytes))
                return failed(where + ": the glyphs of its 8x" + std::to_string(font.height) +
                              " font run past the end");
            font.glyphs.assign(d_ + pos, d_ + pos + bytes);
            pos += bytes;
            cp.fonts.push_back(std::move(font));
        }
        return take(at, pos - at, where + ": its font data");
    }

    bool font_header(const uint8_t* h, ScreenFont& font, const std::string& where) {
        font.height = h[0];
        font.width = h[1];
        font.chars = le16(h + 4);
        if (!height_ok(font.height))
            return failed(where + ": font height " + std::to_string(font.height) + " is outside 1 to 32");
        if (font.width == 0) return failed(where + ": a font of width 0");
        return true;
    }

    bool read_drfont_fonts(uint64_t pos, unsigned fonts, CodePage& cp, const std::string& where) {
        uint64_t index = pos + uint64_t(fonts) * FONT_HEADER;
        if (!inside(pos, index - pos + 2 * DRFONT_INDEX_ENTRIES))
            return failed(where + ": cut short inside its font headers or glyph index");
        for (unsigned f = 0; f < fonts; ++f) {
            ScreenFont font;
            if (!font_header(d_ + pos + f * FONT_HEADER, font, where)) return false;
            const DrTable* table = nullptr;
            for (const DrTable& t : tables_)
                if (t.height == font.height) table = &t;
            if (!table)
                return failed(where + ": its 8x" + std::to_string(font.height) +
                              " font has no glyph table in the DRFONT header");
            if (font.width != 8)
                return failed(where + ": a DRFONT font " + std::to_string(font.width) + " pixels wide");
            font.chars = DRFONT_INDEX_ENTRIES;
            for (unsigned c = 0; c < DRFONT_INDEX_ENTRIES; ++c) {
                uint64_t glyph = table->offset + uint64_t(le16(d_ + index + 2 * c)) * font.height;
                if (!inside(glyph, font.height))
                    return failed(where + ": glyph of code " + hex(c) + " (8x" + std::to_string(font.height) +
                                  ") at " + hex(glyph) + " lies past the end");
                font.glyphs.insert(font.glyphs.end(), d_ + glyph, d_ + glyph + font.height);
            }
            cp.fonts.push_back(std::move(font));
        }
        return true;
    }
};

}  // namespace

bool has_cpi_tag(const uint8_t* data, size_t size) {
    return size >= 8 && (std::memcmp(data, FONT_TAG, 8) == 0 || std::memcmp(data, DRFONT_TAG, 8) == 0);
}

ParseResult parse(const uint8_t* data, size_t size) { return Reader(data, size).run(); }

}  // namespace vesktool::cpi
