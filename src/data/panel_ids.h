// Stable numbers of the environment's panels, as the help records name them.
// The help sources (data/help/*.txt) name panels by these names; the library builder reads
// this file, and every panel definition carries its number (`Panel::help_id`). Numbers never
// change once shipped: help objects saved in users' program files refer to them. New panels
// go at the end; 0 is no panel.
#pragma once
#include <stdint.h>

namespace data {

enum PanelId : uint16_t {
    MENU_BAR = 1,
    DRIVER_MENU = 2,
    FONTS_MENU = 3,
    KEYBOARDS_MENU = 4,
    DOS_TABLES_WINDOW = 5,
    SETUP_MENU = 6,
    HELP_MENU = 7,
    EXIT_QUESTION = 8,
    REPEAT_RATE_GRID = 9,
    GLOBAL_HOTKEYS_LIST = 10,
    HOTKEY_EDITOR = 11,
    FONT_SELECTOR = 12,
    KEYBOARD_SELECTOR = 13,
    FONT_EDITOR = 14,
    KEYBOARD_EDITOR = 15,
    SCALE_FONT = 16,
    RENAME_LAYOUT = 17,
    RENAME_FONT = 18,
    DELETE_QUESTION = 19,
    STATE_WINDOW = 20,
    STATE_CONDITION_GRID = 21,
    DOS_TABLE_PANEL = 22,
    DOS_TABLE_EDITOR = 23,
    FONT_TEST = 24,
};

}  // namespace data
