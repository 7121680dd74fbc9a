// Character marks in the settings block and the current character.
#include "selectors/char_marks.h"

#include "data/settings_block.h"

namespace selectors {

using data::settings_block;

uint8_t current_char;

namespace {
uint8_t& mark_byte(uint8_t code) { return settings_block.char_marks[code >> 3]; }
uint8_t mark_bit(uint8_t code) { return uint8_t(0x80 >> (code & 7)); }
}  // namespace

bool char_marked(uint8_t code) { return mark_byte(code) & mark_bit(code); }
void toggle_char_mark(uint8_t code) { mark_byte(code) ^= mark_bit(code); }

void clear_char_marks() {
    for (uint8_t& b : settings_block.char_marks) b = 0;
}

void invert_char_marks() {
    for (uint8_t& b : settings_block.char_marks) b = uint8_t(~b);
}

void mark_run(uint8_t code, bool upward) {
    while (!char_marked(code)) {
        toggle_char_mark(code);
        if (code == (upward ? 0xFF : 0x00)) return;
        code = uint8_t(upward ? code + 1 : code - 1);
    }
}

}  // namespace selectors
