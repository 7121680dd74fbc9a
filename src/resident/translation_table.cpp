// The translation table of a layout: its characters by US key, and the case pairs that
// Caps Lock swaps. The image builder and the Font Test window both derive it; the Keyboard
// Editor uses its upper-case form.
#include "resident/translation_table.h"

#include "data/settings_block.h"
#include "resident/block.h"

namespace res {

namespace {

// Characters of the US keyboard by layout-body position (scan code - 1), without and with
// Shift; 0 where a key gives no printable character.
constexpr char US_PLAIN[] = "\0" "1234567890-=" "\0\0" "qwertyuiop[]" "\0\0" "asdfghjkl;'`" "\0" "\\" "zxcvbnm,./";
constexpr char US_SHIFT[] = "\0" "!@#$%^&*()_+" "\0\0" "QWERTYUIOP{}" "\0\0" "ASDFGHJKL:\"~" "\0" "|" "ZXCVBNM<>?";
static_assert(sizeof US_PLAIN == lib::LAYOUT_HALF + 1 && sizeof US_SHIFT == lib::LAYOUT_HALF + 1);

struct UsIndex {
    uint8_t of[TABLE_CHARS];
};
constexpr UsIndex make_us_index() {
    UsIndex t{};
    for (uint8_t p = 0; p < lib::LAYOUT_HALF; ++p) {
        if (US_PLAIN[p]) t.of[US_PLAIN[p] - 0x21] = p;
        if (US_SHIFT[p]) t.of[US_SHIFT[p] - 0x21] = uint8_t(p + lib::LAYOUT_HALF);
    }
    return t;
}
constexpr UsIndex US_INDEX = make_us_index();

bool latin_letter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

uint8_t upper(uint8_t c) { return upper_case(c, data::settings_block.upcase.table); }

}  // namespace

uint8_t upper_case(uint8_t c, const uint8_t upcase[0x80]) {
    if (c >= 'a' && c <= 'z') return uint8_t(c - 0x20);
    if (c >= 0x80) return upcase[c - 0x80];
    return c;
}

uint8_t us_key_index(uint8_t ch) { return US_INDEX.of[ch - 0x21]; }

uint16_t build_translation_table(const uint8_t body[lib::LAYOUT_BODY], uint8_t out[MAX_TABLE], uint8_t& non_blank) {
    non_blank = 0;
    for (uint8_t k = 0x21; k <= 0x7E; ++k) {
        uint8_t c = body[us_key_index(k)];
        out[k - 0x21] = c;
        if (c != ' ') ++non_blank;
    }
    uint16_t n = TABLE_CHARS;
    for (uint8_t k = 0x21; k <= 0x7E; ++k) {
        uint8_t p = us_key_index(k);
        if (p >= lib::LAYOUT_HALF || latin_letter(k)) continue;
        uint8_t ch = body[p], sh = body[p + lib::LAYOUT_HALF], up = upper(ch);
        if (up == sh && up != ch && upper(up) == up) {
            out[n++] = ch;
            out[n++] = up;
        }
    }
    out[n++] = 0;
    return n;
}

}  // namespace res
