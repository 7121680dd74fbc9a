// Text-art glyph parsing and the help font's checks.
#include "mklib/help_font.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace mklib {
namespace {

std::string_view trim_right(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string at(const std::string& source, unsigned line) {
    return source + ":" + std::to_string(line) + ": ";
}

std::string hex(uint8_t code) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", code);
    return buf;
}

// "0xHH" at the start of a code line, followed by nothing or a blank and a description.
bool parse_code(std::string_view line, uint8_t& code) {
    if (line.size() < 4 || line[0] != '0' || (line[1] != 'x' && line[1] != 'X')) return false;
    if (line.size() > 4 && line[4] != ' ' && line[4] != '\t') return false;
    unsigned value = 0;
    for (char c : line.substr(2, 2)) {
        int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                  : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (digit < 0) return false;
        value = value * 16 + unsigned(digit);
    }
    code = uint8_t(value);
    return true;
}

}  // namespace

GlyphArtResult parse_glyph_art(std::string_view text, const std::string& source) {
    GlyphArtResult r;
    unsigned line_no = 0;
    GlyphArt* open = nullptr;  // block still collecting rows
    unsigned rows = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trim_right(text.substr(pos, end - pos));
        pos = end + 1;
        ++line_no;
        if (open && line.empty()) {
            r.error = at(source, line_no) + "glyph " + hex(open->code) + " ends after " +
                      std::to_string(rows) + " rows";
            return r;
        }
        if (open) {
            if (line.size() != 8 || line.find_first_not_of("#.") != std::string_view::npos) {
                r.error = at(source, line_no) + "glyph " + hex(open->code) + " needs 8 rows of " +
                          "8 '#' or '.' characters";
                return r;
            }
            uint8_t bits = 0;
            for (char c : line) bits = uint8_t(bits << 1 | (c == '#'));
            open->rows[rows++] = bits;
            if (rows == HELP_FONT_HEIGHT) open = nullptr;
            continue;
        }
        // A comment is '#' followed by a blank or nothing, so a stray glyph row is an error.
        if (line.empty() || line == "#" || line.substr(0, 2) == "# " || line.substr(0, 2) == "#\t") {
            continue;
        }
        GlyphArt g;
        if (!parse_code(line, g.code)) {
            r.error = at(source, line_no) + "expected a glyph code such as 0x0D";
            return r;
        }
        for (const GlyphArt& other : r.glyphs) {
            if (other.code == g.code) {
                r.error = at(source, line_no) + "glyph " + hex(g.code) + " is already drawn at line " +
                          std::to_string(other.line);
                return r;
            }
        }
        g.line = line_no;
        r.glyphs.push_back(g);
        open = &r.glyphs.back();
        rows = 0;
    }
    if (open) {
        r.error = at(source, line_no) + "glyph " + hex(open->code) + " ends after " +
                  std::to_string(rows) + " rows";
        return r;
    }
    r.ok = true;
    return r;
}

bool apply_help_glyphs(std::vector<uint8_t>& glyphs, const std::vector<GlyphArt>& art,
                       const std::string& source, std::string& error) {
    if (glyphs.size() != 256 * HELP_FONT_HEIGHT) {
        error = "the base glyph set is not 256 glyphs of 8 rows";
        return false;
    }
    for (uint8_t code : HELP_GLYPH_CODES) {
        bool found = std::any_of(art.begin(), art.end(), [&](const GlyphArt& g) { return g.code == code; });
        if (!found) {
            error = source + ": glyph " + hex(code) + " of the help window is missing";
            return false;
        }
    }
    if (art.size() != HELP_FONT_OWN_GLYPHS) {
        error = source + ": " + std::to_string(art.size()) + " glyphs drawn, the help font has " +
                std::to_string(HELP_FONT_OWN_GLYPHS) + " of its own";
        return false;
    }
    for (const GlyphArt& g : art) {
        uint8_t* dest = glyphs.data() + g.code * HELP_FONT_HEIGHT;
        if (std::memcmp(dest, g.rows, HELP_FONT_HEIGHT) == 0) {
            error = at(source, g.line) + "glyph " + hex(g.code) + " is the same as in the 8x8 font";
            return false;
        }
        std::memcpy(dest, g.rows, HELP_FONT_HEIGHT);
    }
    return true;
}

}  // namespace mklib
