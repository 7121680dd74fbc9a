// A layout body from the symbols of the 47 character keys of an X keyboard layout: each
// character in code page 866 or a blank, the settings positions from another layout.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vesktool/program.h"

namespace vesktool {

constexpr size_t BODY_KEYS = 47;

// A character key of the layout body: its XKB key name and its scan code.
struct BodyKey {
    const char* xkb_name;
    uint8_t scan;
};
// The keys of scan codes 02h-0Dh, 10h-1Bh, 1Eh-29h, 2Bh-35h in scan code order.
const std::array<BodyKey, BODY_KEYS>& body_keys();

// The characters a key types, without and with Shift; 0 where it types none.
struct KeyCharacters {
    char32_t unshifted = 0;
    char32_t shifted = 0;
};
using LayoutKeys = std::array<KeyCharacters, BODY_KEYS>;

// "ru" or "ru(phonetic)": names of letters, digits, "_" and "-", as the X keyboard database
// names its layouts and variants.
struct XkbName {
    bool ok = false;
    std::string layout, variant;  // variant empty: the layout's base
    std::string error;
};
XkbName parse_xkb_name(const std::string& text);
std::string xkb_name_text(const std::string& layout, const std::string& variant);

// The code page 866 byte of a layout character. The Ukrainian and Belarusian і and І, which
// the code page lacks, become the Latin i and I.
std::optional<uint8_t> layout_character(char32_t ch);

struct ImportedBody {
    Bytes body;                          // 106 bytes
    size_t mapped = 0;                   // characters of the 94 that have a byte
    std::vector<std::string> blank_keys; // "BKSL (ґ, Shift Ґ)" for each key with a blank
};
// `settings`, when given, is the 106-byte body whose six settings positions of each half
// the new body takes; without it the settings are the reset ones (no hot key, no text).
ImportedBody import_layout_body(const LayoutKeys& keys, const Bytes* settings);

}  // namespace vesktool
