// Reader for DOS code-page information files (.cpi) in the FONT and the DRFONT layout: the
// code page entries and their screen fonts.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vesktool::cpi {

constexpr uint16_t DEVICE_SCREEN = 1;
constexpr uint16_t DEVICE_PRINTER = 2;

struct ScreenFont {
    uint8_t height = 0;          // 1 to 32
    uint8_t width = 0;           // pixels; one byte per row when 8
    uint16_t chars = 0;          // characters in the font, normally 256
    std::vector<uint8_t> glyphs; // chars glyphs of height rows, code 0 first
};

struct CodePage {
    uint16_t number = 0;
    uint16_t device_type = 0;    // DEVICE_SCREEN, DEVICE_PRINTER, or another value
    std::string device;          // "EGA", "LCD", ... without the padding
    std::vector<ScreenFont> fonts;  // screen entries only; printer data is not read
};

struct File {
    bool drfont = false;         // DRFONT layout: glyphs shared through index tables
    std::vector<CodePage> code_pages;  // in file order
};

struct ParseResult {
    bool ok = false;
    File file;
    std::string error;  // what is wrong, with the file offset where it helps
};

// True when the data starts with the FONT or the DRFONT file tag.
bool has_cpi_tag(const uint8_t* data, size_t size);

// Checks every header, offset and height and copies the screen fonts' glyphs; refuses a file
// cut short, an offset past its end, a font height outside 1 to 32, a count of entries or
// fonts that the file cannot hold, an entry that does not lie behind the one before it, and
// an entry or font data that overlap others.
ParseResult parse(const uint8_t* data, size_t size);

}  // namespace vesktool::cpi
