// Names of key codes and the formatting of hot-key sequences ("lCtrl-F").
#pragma once
#include <stdint.h>

namespace keys {

constexpr uint8_t LAST_NAMED = 0x59;   // the name table covers codes 0x01..0x59
constexpr uint8_t KEY_LCTRL = 0x1D;
constexpr uint8_t KEY_LALT = 0x38;
constexpr uint8_t KEY_RCTRL = 0x9D;    // 0xE0-prefixed Ctrl
constexpr uint8_t KEY_RALT = 0xB8;     // 0xE0-prefixed Alt
constexpr uint8_t RIGHT_BIT = 0x80;

// Longest name key_name can write ("rArrowRight", "rScrlLock"), without the terminator.
constexpr uint8_t KEY_NAME_MAX = 12;

// Writes the name of `code` and a terminating 0 into `out` (room for KEY_NAME_MAX + 1 bytes)
// and returns its length. Codes with bit 7 set are "r" + the name without bit 7, 0x1D and
// 0x38 are "lCtrl" and "lAlt"; codes the table does not cover are "#" + two hex digits.
uint8_t key_name(uint8_t code, char* out);

// Writes the names of the first `key_limit` keys of `sequence`, stopping at the first 0,
// joined by "-", into `field`, and blanks the rest of it. The field's length is up to its
// terminating 0 byte, which is never overwritten: names that do not fit are cut.
void format_key_sequence(const uint8_t* sequence, uint8_t key_limit, char* field);

}  // namespace keys
