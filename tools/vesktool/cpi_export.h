// Writer of DOS code-page information files in the FONT layout: one screen entry ("EGA")
// for one code page with fonts 8 pixels wide, each checked back through the reader.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vesktool/program.h"

namespace vesktool::cpi {

struct ExportFont {
    uint8_t height = 0;  // 1 to 32
    Bytes glyphs;        // 256 x height, code 0 first
};

// The file: the 23-byte header, one code page entry, its font data with the fonts in the
// order given (largest first, as DOS files keep them).
Bytes write_font_file(uint16_t code_page, const std::vector<ExportFont>& fonts);

// Reads `file` back with the reader and compares it with what was meant to be written: one
// screen entry "EGA" for `code_page` holding exactly `fonts`. Empty when it matches, else
// what differs.
std::string check_font_file(const Bytes& file, uint16_t code_page, const std::vector<ExportFont>& fonts);

}  // namespace vesktool::cpi
