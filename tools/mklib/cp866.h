// Conversion of UTF-8 text in the data sources to code page 866, the program's character set.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "psf/psf.h"

namespace mklib {

// Unicode character of a code page 866 code 0x80..0xFF.
char32_t cp866_to_unicode(uint8_t code);

// Code of a character: ASCII 0x20..0x7E as itself, the upper half by the code page's table.
// Control characters are not text here and have no code.
std::optional<uint8_t> cp866_from_unicode(char32_t ch);

struct Cp866Result {
    bool ok = false;
    std::string bytes;  // code page 866
    std::string error;  // says which character, and at which byte of the input
};

// Converts a UTF-8 string; refuses malformed UTF-8 and characters without a code.
Cp866Result utf8_to_cp866(std::string_view utf8);

// The UTF-8 bytes of one character.
using psf::utf8_of;

}  // namespace mklib
