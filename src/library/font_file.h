// ".fnt" files: the 256 glyphs of one font, H bytes each (H = 1 to 32), no header.
#pragma once
#include <stdint.h>

#include "platform/platform.h"

namespace lib {

enum class FontLoad : uint8_t { added, rejected, not_added, no_room };

// added: a new unmarked font named after the file; rejected: not openable, empty, not a
// multiple of 256 bytes or longer than 8192 bytes; not_added: valid but 18 fonts exist
// already; no_room: the store cannot take a font of the largest height (nothing is read).
FontLoad load_font_file(const char* path);

// Writes the glyphs of the font at data position `font` (height word, glyphs) as a file.
bool save_font_file(const char* path, FarPtr font);

}  // namespace lib
