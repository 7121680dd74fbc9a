// Translation of one keystroke through a layout's translation table (94 characters for
// ASCII 0x21 to 0x7E, then the case pairs, then 0), as the keyboard hook does it with the
// keystroke the BIOS stored. Compiled into the resident module and into the environment's
// Font Test, so both translate alike.
#pragma once
#include <stdint.h>

#include "resident/block.h"

namespace res {

// w: scan code high, character low. Keys outside the main block, the space bar, keypad
// characters and control characters stay as they are. caps_lock() answers the BIOS Caps
// Lock state; it is asked only for a character that was translated.
template <typename CapsLock>
inline uint16_t translate_keystroke(uint16_t w, const uint8_t* table, CapsLock caps_lock) {
    uint8_t scan = uint8_t(w >> 8), ch = uint8_t(w);
    if (!scan || scan > 0x35 || ch < 0x21 || ch > 0x7E) return w;
    ch = table[ch - 0x21];
    if (caps_lock()) {
        // The partner of a letter in the pair list: the byte after it at an even place,
        // the one before it at an odd place.
        const uint8_t* pairs = table + TABLE_CHARS;
        for (uint16_t i = 0; pairs[i]; ++i) {
            if (pairs[i] == ch) {
                ch = pairs[i ^ 1];
                break;
            }
        }
    }
    if (ch == 0xE0 || ch == 0xF0) scan = 0;
    return uint16_t(scan << 8 | ch);
}

}  // namespace res
