// Code-page files in the FONT layout (the layout is described in cpi.cpp): the file header
// with one pointer to the font info header at 0x17, one code page entry for the screen
// device "EGA     " whose next-entry offset is 0 (the last), then the plain font data.
#include "vesktool/cpi_export.h"

#include "vesktool/cpi.h"

namespace vesktool::cpi {
namespace {

constexpr uint8_t FILE_TAG[8] = {0xFF, 'F', 'O', 'N', 'T', ' ', ' ', ' '};
constexpr uint32_t INFO_HEADER_AT = 0x17;
constexpr uint16_t ENTRY_SIZE = 28;
constexpr char DEVICE[] = "EGA     ";
constexpr uint16_t CHARS = 256;

void put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

}  // namespace

Bytes write_font_file(uint16_t code_page, const std::vector<ExportFont>& fonts) {
    Bytes f(FILE_TAG, FILE_TAG + sizeof FILE_TAG);
    f.insert(f.end(), 8, 0);  // reserved
    put16(f, 1);              // one pointer
    f.push_back(1);           // of type 1
    put32(f, INFO_HEADER_AT);
    put16(f, 1);  // one code page entry
    uint32_t entry = uint32_t(f.size());
    put16(f, ENTRY_SIZE);
    put32(f, 0);  // no next entry
    put16(f, DEVICE_SCREEN);
    f.insert(f.end(), DEVICE, DEVICE + 8);
    put16(f, code_page);
    f.insert(f.end(), 6, 0);  // reserved
    put32(f, entry + ENTRY_SIZE);
    uint32_t size = 0;
    for (const ExportFont& font : fonts) size += 6 + uint32_t(font.glyphs.size());
    put16(f, 1);  // plain font data
    put16(f, uint32_t(fonts.size()));
    put16(f, size);
    for (const ExportFont& font : fonts) {
        f.insert(f.end(), {font.height, 8, 0, 0});
        put16(f, CHARS);
        f.insert(f.end(), font.glyphs.begin(), font.glyphs.end());
    }
    return f;
}

std::string check_font_file(const Bytes& file, uint16_t code_page, const std::vector<ExportFont>& fonts) {
    ParseResult r = parse(file.data(), file.size());
    if (!r.ok) return "the reader refuses it: " + r.error;
    if (r.file.drfont) return "it reads as a DRFONT file";
    if (r.file.code_pages.size() != 1)
        return "it holds " + std::to_string(r.file.code_pages.size()) + " code page entries, not 1";
    const CodePage& cp = r.file.code_pages[0];
    if (cp.number != code_page || cp.device_type != DEVICE_SCREEN || cp.device != "EGA")
        return "its entry is code page " + std::to_string(cp.number) + " of device \"" + cp.device + "\"";
    if (cp.fonts.size() != fonts.size())
        return "it holds " + std::to_string(cp.fonts.size()) + " fonts, not " + std::to_string(fonts.size());
    for (size_t i = 0; i < fonts.size(); ++i) {
        const ScreenFont& got = cp.fonts[i];
        std::string which = "font " + std::to_string(i + 1) + " (8x" + std::to_string(fonts[i].height) + ")";
        if (got.height != fonts[i].height || got.width != 8 || got.chars != CHARS)
            return which + " reads as " + std::to_string(got.chars) + " characters " + std::to_string(got.width) +
                   "x" + std::to_string(got.height);
        if (got.glyphs != fonts[i].glyphs) return which + " reads back with other glyphs";
    }
    return {};
}

}  // namespace vesktool::cpi
