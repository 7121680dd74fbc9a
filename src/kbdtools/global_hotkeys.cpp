// The global hot key list: one line per hot key, the label right-aligned, then its keys.
#include "kbdtools/global_hotkeys.h"

#include "data/panel_ids.h"
#include "data/settings_block.h"
#include "kbdtools/hotkey_capture.h"
#include "kbdtools/hotkey_editor.h"
#include "kbdtools/key_names.h"

namespace kbdtools {

namespace {

using namespace ui;
using data::settings_block;

// Each line is 59 characters with the '&': 58 columns, the window's interior. The labels
// end in column 18; the key names start in column 20.
constexpr uint8_t LINE_CHARS = 59, NAMES_AT = 21;
char t_select_font[] = "       &Select Font:                                       ";
char t_nofont[] = "     &NoFontRussian:                                       ";
char t_enable[] = "    &Enable/Disable:                                       ";
char t_autoinsert[] = " &Toggle AutoInsert:                                       ";
char t_fix[] = " &Fix keyboard mode:                                       ";
static_assert(sizeof t_select_font == LINE_CHARS + 1 && sizeof t_nofont == LINE_CHARS + 1 &&
              sizeof t_enable == LINE_CHARS + 1 && sizeof t_autoinsert == LINE_CHARS + 1 &&
              sizeof t_fix == LINE_CHARS + 1);

void edit_item(Panel* p, PanelItem* it, uint16_t);

// In the order of the hot keys in the settings block.
PanelItem list_items[] = {
    {0, edit_item, nullptr, key::letter(0x1F, 'S'), 1, 1, t_select_font},
    {0, edit_item, nullptr, key::letter(0x31, 'N'), 1, 2, t_nofont},
    {0, edit_item, nullptr, key::letter(0x12, 'E'), 1, 3, t_enable},
    {0, edit_item, nullptr, key::letter(0x14, 'T'), 1, 4, t_autoinsert},
    {0, edit_item, nullptr, key::letter(0x21, 'F'), 1, 5, t_fix},
};
constexpr uint8_t ITEMS = sizeof list_items / sizeof list_items[0];
static_assert(ITEMS == data::GLOBAL_HOTKEY_COUNT);

void edit_item(Panel* p, PanelItem* it, uint16_t) {
    uint8_t i = uint8_t(it - list_items);
    open_hotkey_editor(settings_block.global_hotkeys[i].keys, GLOBAL_KEY_LIMIT, it->text + NAMES_AT, p);
}

WindowDef list_window = {&frame_single, 2, 6, 60, 5, ""};

}  // namespace

Panel global_hotkeys_list = {nullptr, nullptr, nullptr, 0, panel_flag::DIALOG, keys_pull_down,
                             list_items, ITEMS, &list_window, nullptr, nullptr, 0,
                             data::GLOBAL_HOTKEYS_LIST};

void format_global_hotkeys() {
    for (uint8_t i = 0; i < ITEMS; ++i)
        keys::format_key_sequence(settings_block.global_hotkeys[i].keys, GLOBAL_KEY_LIMIT,
                                  list_items[i].text + NAMES_AT);
}

}  // namespace kbdtools
