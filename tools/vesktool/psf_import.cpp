// PSF console fonts as library fonts: with a Unicode table each code gets the glyph of its
// code page 866 character, without one the first 256 glyphs are taken in file order; the codes
// a font has no glyph for are filled from the program's own fonts.
#include <cstdlib>
#include <map>

#include "fonttools/scaler.h"
#include "psf/psf.h"
#include "vesktool/files.h"

namespace vesktool {
namespace {

// The code page whose characters a PSF font's glyphs are placed by.
constexpr int PSF_CODE_PAGE = 866;

// Forms of the PC symbols that console fonts list instead of the code page's own.
struct Alternate {
    char32_t wanted, instead;
};
constexpr Alternate ALTERNATES[] = {
    {0x25BA, 0x25B6},  // black right-pointing pointer: black right-pointing triangle
    {0x25C4, 0x25C0},  // black left-pointing pointer: black left-pointing triangle
    {0x2666, 0x25C6},  // black diamond suit: black diamond
};

// The shipped fonts, whose glyphs stand in for those a font lacks.
const char* const SHIPPED_FONTS[] = {"Vesk:8x08", "Vesk:8x14", "Vesk:8x16"};

std::string hex2(unsigned v) {
    static const char digits[] = "0123456789ABCDEF";
    return {digits[v >> 4 & 15], digits[v & 15]};
}

// The glyph for each code by the font's table: the first glyph listing the code's character
// or one of its alternates. Code 0 stands for no character: the glyph of U+0000, else glyph 0
// when the table gives it no character (as "vesktool export --unicode" writes it).
struct Placed {
    std::vector<uint8_t> glyphs;   // 256 x height, blank where missing
    std::vector<uint8_t> missing;  // codes without a glyph
};
Placed place_by_table(const psf::Font& font, const std::vector<std::vector<char32_t>>& table) {
    std::map<char32_t, uint32_t> glyph_of;
    for (uint32_t g = 0; g < table.size(); ++g)
        for (char32_t c : table[g]) glyph_of.emplace(c, g);
    std::vector<char32_t> chars = cp866_unicode();
    Placed p;
    p.glyphs.assign(256 * font.height, 0);
    for (unsigned code = 0; code < 256; ++code) {
        auto found = glyph_of.find(chars[code]);
        for (const Alternate& a : ALTERNATES)
            if (found == glyph_of.end() && a.wanted == chars[code]) found = glyph_of.find(a.instead);
        int32_t glyph = found != glyph_of.end() ? int32_t(found->second) : -1;
        if (code == 0 && glyph < 0 && !table.empty() && table[0].empty()) glyph = 0;
        if (glyph < 0) {
            p.missing.push_back(uint8_t(code));
            continue;
        }
        std::vector<uint8_t> rows = psf::glyph_rows(font, uint32_t(glyph));
        std::copy(rows.begin(), rows.end(), p.glyphs.begin() + code * font.height);
    }
    return p;
}

}  // namespace

Incoming font_from_psf(const std::string& path, const Bytes& b, const std::string& stem, bool cut, int code_page) {
    if (code_page >= 0 && code_page != PSF_CODE_PAGE)
        return incoming_error(path + ": a PSF font's glyphs are placed by the characters of code page 866 only; " +
                              "--codepage " + std::to_string(code_page) + " is not available");
    psf::ParseResult parsed = psf::parse(b);
    if (!parsed.ok) return incoming_error(path + ": not a .fnt or .kbd file, and as a PSF font: " + parsed.error);
    const psf::Font& font = parsed.font;
    NameResult n = object_name(stem, lib::NAME_SIZE, cut);
    if (!n.ok) return incoming_error(path + ": " + n.error + "; give a name with --name");
    Incoming r;
    if (!font.has_unicode_table) {
        psf::GlyphSet set = psf::to_glyph_set(font);
        if (!set.ok) return incoming_error(path + ": PSF font refused: " + set.error);
        r.objects.push_back(font_object(n.name, set.height, set.glyphs.data()));
        r.ok = true;
        return r;
    }
    std::string shape = psf::glyph_shape_fault(font);
    if (!shape.empty()) return incoming_error(path + ": PSF font refused: " + shape);
    psf::GlyphCharacters table = psf::read_unicode_table(font);
    if (!table.ok) return incoming_error(path + ": PSF font refused: " + table.error);
    Placed placed = place_by_table(font, table.chars);
    r.objects.push_back(font_object(n.name, uint16_t(font.height), placed.glyphs.data()));
    r.missing = std::move(placed.missing);
    r.ok = true;
    return r;
}

std::string fill_missing(Object& font, const std::vector<uint8_t>& missing, const std::vector<Object>& library) {
    uint16_t height = font.font_height();
    // The shipped font of this height, else the help font of this height (the Default Font's
    // glyphs for 8 lines), else the one of these nearest in height (the taller of two), scaled.
    std::vector<const Object*> sources;
    for (const char* shipped : SHIPPED_FONTS) {
        NameResult n = object_name(shipped, lib::NAME_SIZE, false);
        for (const Object& o : library)
            if (o.type() == lib::KIND_FONT && o.name() == n.name) sources.push_back(&o);
    }
    for (const Object& o : library)
        if (o.type() == lib::KIND_HELP_FONT) sources.push_back(&o);
    auto distance = [&](const Object* o) { return std::abs(o->font_height() - height); };
    const Object* best = nullptr;
    for (const Object* o : sources)
        if (!best || distance(o) < distance(best) ||
            (distance(o) == distance(best) && o->font_height() > best->font_height()))
            best = o;
    if (!best) return {};
    uint16_t from = best->font_height();
    const uint8_t* src = best->payload.data() + lib::FONT_HEADER;
    uint8_t* dst = font.payload.data() + lib::FONT_HEADER;
    fonttools::ScaleParams scale{0, 0, 0, 0, uint8_t(height)};
    for (uint8_t code : missing) {
        if (from == height)
            std::copy(src + code * from, src + (code + 1) * from, dst + code * height);
        else
            fonttools::scale_glyph(src + code * from, uint8_t(from), dst + code * height, scale, false);
    }
    std::string what = "\"" + name_text(best->name()) + "\"";
    return from == height ? what : what + " scaled to " + std::to_string(height) + (height == 1 ? " line" : " lines");
}

std::string code_list(const std::vector<uint8_t>& codes) {
    std::string s;
    for (uint8_t c : codes) s += (s.empty() ? "" : " ") + hex2(c);
    return s;
}

}  // namespace vesktool
