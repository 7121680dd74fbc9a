// Assembly of the shipped object library: records in file order and the terminator.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/shipped_layouts.h"
#include "psf/psf.h"

namespace mklib {

// Appends one record: length word, kind byte, payload.
void append_record(std::vector<uint8_t>& library, uint8_t kind, const std::vector<uint8_t>& payload);

// Payload of a font or help font object: name, height word, 256 glyphs.
std::vector<uint8_t> font_payload(const data::ObjectName& name, const psf::GlyphSet& glyphs);

struct ShippedInputs {
    psf::GlyphSet font8;      // code page 866, heights 8, 14 and 16
    psf::GlyphSet font14;
    psf::GlyphSet font16;
    psf::GlyphSet help_font;  // font8 with the environment's own glyphs
    std::vector<uint8_t> help_records;  // compiled help text, closing zero word included
};

// The whole library as it follows the program image: help font, the four layouts, the three
// fonts, the help text, then the 2-byte terminator.
std::vector<uint8_t> build_shipped_library(const ShippedInputs& in);

}  // namespace mklib
