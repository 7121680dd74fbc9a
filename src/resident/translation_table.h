// The translation table of a layout body, as the resident module uses it.
#pragma once
#include <stdint.h>

namespace res {

// The upper-case form: a to z, and codes from 0x80 through the DOS upper-case table
// (entry k for code 0x80 + k); the rest unchanged.
uint8_t upper_case(uint8_t c, const uint8_t upcase[0x80]);

// US key index of an ASCII character 0x21..0x7E: its position in a layout body.
uint8_t us_key_index(uint8_t ch);

// The candidate translation table of a layout body: 94 characters, case pairs, 0.
// Returns its length; `non_blank` counts the characters that are not blanks.
constexpr uint16_t MAX_TABLE = 94 + 2 * 21 + 1;
uint16_t build_translation_table(const uint8_t body[106], uint8_t out[MAX_TABLE], uint8_t& non_blank);

}  // namespace res
