// Reading a ".fnt" file (256 glyphs of H bytes, no header) into the library as a new font.
#pragma once
#include <stdint.h>

namespace lib {

enum class FontLoad : uint8_t { added, rejected, not_added };

// added: a new unmarked font named after the file; rejected: not openable, not a multiple of
// 256 bytes, empty, longer than 8192 bytes, or no room left in the store; not_added: valid
// but 18 fonts exist already.
FontLoad load_font_file(const char* path);

}  // namespace lib
