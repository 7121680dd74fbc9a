// The colour tables: every drawing picks its attribute by an index into the live table.
#pragma once
#include <stdint.h>

namespace ui {

constexpr uint8_t COLOUR_COUNT = 115;

// Colour indices the toolkit itself uses.
namespace colour {
constexpr uint8_t DESKTOP = 0;
constexpr uint8_t SCREEN_LINES = 1;
constexpr uint8_t TITLE = 2;
constexpr uint8_t FRAME = 3;
constexpr uint8_t INTERIOR = 4;
constexpr uint8_t SHADOW = 5;
constexpr uint8_t ITEM = 6;             // + low four item flag bits
constexpr uint8_t ITEM_HIGHLIGHT = 10;  // likewise, for hot letters and ~ runs
constexpr uint8_t SELECTED_BUTTON = 16;
constexpr uint8_t PLAIN_PALETTE = 22;   // swapped onto 2..13
constexpr uint8_t SELECTED_BUTTON_ALT = 34;
constexpr uint8_t NOTICE_PALETTE = 89;  // swapped onto 2..5
constexpr uint8_t NO_SHADOW = 0xFF;     // value of entry 5 for windows without shadow
}  // namespace colour

struct ColourTable {
    uint8_t entry[COLOUR_COUNT];
};

extern const ColourTable colour_table_colour;
extern const ColourTable colour_table_mono;

}  // namespace ui
