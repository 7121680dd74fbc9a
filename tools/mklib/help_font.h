// The help font's own glyphs, read from text art and laid over the 8x8 glyph set.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mklib {

constexpr unsigned HELP_FONT_HEIGHT = 8;

struct GlyphArt {
    uint8_t code = 0;
    uint8_t rows[HELP_FONT_HEIGHT] = {};  // bit 7 = leftmost pixel
    unsigned line = 0;                    // where the block starts in the source
};

struct GlyphArtResult {
    bool ok = false;
    std::vector<GlyphArt> glyphs;
    std::string error;
};

// Blocks of a code line ("0x0D" plus any description) and 8 rows of '#' (set) and '.'
// (clear). Outside blocks, blank lines and lines of "#" followed by a blank are comments.
GlyphArtResult parse_glyph_art(std::string_view text, const std::string& source_name);

// The codes the help window and the help texts draw with (picture, frame, drawing glyphs);
// the source must define each of them. The other eight of the 27 are letters of our choice.
constexpr uint8_t HELP_GLYPH_CODES[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x0B, 0x0D,
                                        0x0E, 0x0F, 0x11, 0x12, 0x15, 0x16, 0x17, 0x1C, 0x1D};
constexpr unsigned HELP_FONT_OWN_GLYPHS = 27;

// Lays the glyphs over `glyphs` (256 x 8 bytes, the 8x8 font): refuses a set that misses one
// of HELP_GLYPH_CODES, does not have 27 glyphs, or draws a glyph the base font already has.
bool apply_help_glyphs(std::vector<uint8_t>& glyphs, const std::vector<GlyphArt>& art,
                       const std::string& source_name, std::string& error);

}  // namespace mklib
