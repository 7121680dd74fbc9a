// The current character (the ASCII table's cursor, shared with the editors) and the 256
// character marks kept in the settings block (code k: byte k / 8, bit 7 - k % 8).
#pragma once
#include <stdint.h>

namespace selectors {

extern uint8_t current_char;

bool char_marked(uint8_t code);
void toggle_char_mark(uint8_t code);
void clear_char_marks();
void invert_char_marks();
// PgUp (upward) and PgDn: marks `from` and the codes beyond it, stopping before the first
// code already marked or after code 255 (0 downward).
void mark_run(uint8_t from, bool upward);

}  // namespace selectors
