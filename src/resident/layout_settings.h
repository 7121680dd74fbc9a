// Layout settings: the values kept in a layout body's non-character key positions, their
// validation, decoding and encoding, and the first 15 bytes of the resident layout record.
#pragma once
#include <stdint.h>

#include "library/format.h"

namespace res {

// Positions in the 106-byte layout body (unshifted half 0..52, shifted half 53..105).
namespace body_pos {
constexpr uint8_t ESC = 0, BACKSPACE = 13, TAB = 14, ENTER = 27, CTRL = 28, LEFT_SHIFT = 41;
constexpr uint8_t SHIFTED = lib::LAYOUT_HALF;
constexpr uint8_t S_ESC = SHIFTED + ESC, S_BACKSPACE = SHIFTED + BACKSPACE, S_TAB = SHIFTED + TAB;
constexpr uint8_t S_ENTER = SHIFTED + ENTER, S_CTRL = SHIFTED + CTRL, S_LEFT_SHIFT = SHIFTED + LEFT_SHIFT;
}  // namespace body_pos

constexpr uint8_t SETTINGS_MARKER = 0xFF;

enum class Led : uint8_t { none = 0, scroll_lock = 1, num_lock = 2, caps_lock = 3 };
enum class LedAction : uint8_t { set = 0, reset = 1 };

struct LayoutSettings {
    uint8_t hot_key[3];     // key codes, 0 = no key
    uint8_t condition;      // 0..7
    uint8_t sound;          // 0 OFF, 1..3 Noise0..Noise2
    uint8_t click;          // 0, 1
    uint8_t border;         // 0, 1
    uint8_t border_colour;
    uint8_t position;       // 0 Left-Top, 1 Right-Top, 2 Left-Bottom, 3 Right-Bottom
    uint8_t text[3];        // blank first character: no indicator
    uint8_t led;            // Led
    uint8_t led_action;     // LedAction
};

// Makes the settings of a body valid in place: a body without the marker at its unshifted
// Esc position gets reset settings.
void validate_layout_settings(uint8_t body[lib::LAYOUT_BODY]);
LayoutSettings decode_layout_settings(uint8_t body[lib::LAYOUT_BODY]);
void encode_layout_settings(uint8_t body[lib::LAYOUT_BODY], const LayoutSettings& s);
// Writes the 15 indicator-and-switching bytes of a layout record.
void build_layout_record(uint8_t body[lib::LAYOUT_BODY], uint8_t dest[15]);

}  // namespace res
