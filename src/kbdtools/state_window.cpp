// The State Window's items and settings, and the box under the keyboard picture that shows
// them while the dialog is closed (the keyboard selector draws it whenever its cursor moves).
#include "kbdtools/state_window.h"

#include "data/panel_ids.h"
#include "data/settings_block.h"
#include "kbdtools/border_colour.h"
#include "kbdtools/current_layout.h"
#include "kbdtools/hotkey_capture.h"
#include "kbdtools/hotkey_editor.h"
#include "kbdtools/key_names.h"
#include "kbdtools/state_parts.h"
#include "ui/dialog.h"

namespace kbdtools {

using namespace ui;
using ui::item_flag::CHILD;

res::LayoutSettings state_settings;

namespace state {

char t_text[] = "\"   \"";

namespace {

constexpr uint8_t NAMES_AT = 9;  // "Hot&Key: "
constexpr uint16_t CTRL_B = 0x3002, CTRL_X = 0x2D18, CTRL_L = 0x260C;

// The hot key as the HotKey Editor edits it: three keys and a 0.
uint8_t hot_key[SEQUENCE_SIZE];

char t_hotkey[] = "Hot&Key:                                     ";
char t_condition[] = "&Condition: ~~Press/Set        ";
char t_sound[] = "&Sound: ~~OFF   ";
char t_click[] = "Cl&ick: ~~OFF";
char t_border[] = "&Border: ~~OFF";
char t_colour[] = "$~~00";
char t_position[] = "Te&xt: ~~Right-Bottom";
char t_led[] = "&Lock LED: ~~S~~~~L";
char t_led_action[] = "~~Set   ";
char t_return[] = "&Return ";
static_assert(sizeof t_hotkey == 46, "the names reach the window's right frame");

void hotkey_item(Panel* p, PanelItem* it, uint16_t);
void colour_item(Panel*, PanelItem*, uint16_t) { open_panel(&border_editor); }
void text_item(Panel*, PanelItem*, uint16_t) { open_panel(&text_editor); }
void on_close(Panel*) { store_layout_settings(); }

}  // namespace

PanelItem items[] = {
    {0, hotkey_item, nullptr, key::letter(0x25, 'K'), 1, 1, t_hotkey},
    {CHILD, nullptr, &condition_grid, key::letter(0x2E, 'C'), 1, 2, t_condition},
    {CHILD, nullptr, &sound_grid, key::letter(0x1F, 'S'), 1, 3, t_sound},
    {CHILD, nullptr, &click_grid, key::letter(0x17, 'I'), 1, 4, t_click},
    {CHILD, nullptr, &border_grid, key::letter(0x30, 'B'), 1, 5, t_border},
    {0, colour_item, nullptr, CTRL_B, 13, 5, t_colour},
    {CHILD, nullptr, &position_grid, key::letter(0x2D, 'X'), 1, 6, t_position},
    {0, text_item, nullptr, CTRL_X, 20, 6, t_text},
    {CHILD, nullptr, &led_grid, key::letter(0x26, 'L'), 1, 7, t_led},
    {CHILD, nullptr, &led_action_grid, CTRL_L, 14, 7, t_led_action},
    {0, close_item, nullptr, key::letter(0x13, 'R'), 1, HIDDEN_ROW, t_return},
};
static_assert(sizeof items / sizeof items[0] == ITEMS);

namespace {
constinit const KeyEntry state_keys[] = {
    {key_grid_up, key::UP},       {key_grid_down, key::DOWN},  {key_grid_left, key::LEFT},
    {key_grid_right, key::RIGHT}, {key_activate, key::ENTER},  {key_close, key::TAB},
    {key_close, key::ESC},        {do_nothing_event, key::ANY}, {nullptr, 0},
};

}  // namespace

WindowDef state_def = {&frame_state, 31, BOX_ROW, 46, BOX_ROWS, " State Window "};

namespace {

void fill_fields() {
    const res::LayoutSettings& s = state_settings;
    for (uint8_t i = 0; i < 3; ++i) {
        hot_key[i] = s.hot_key[i];
        t_text[1 + i] = char(s.text[i]);
    }
    hot_key[3] = 0;
    keys::format_key_sequence(hot_key, LAYOUT_KEY_LIMIT, t_hotkey + NAMES_AT);
    colour_to_hex(s.border_colour, t_colour + 3);
    // Every item with a value grid shows the grid's entry for its variable.
    for (uint8_t i = 0; i < ITEMS; ++i)
        if (items[i].flags & CHILD) select_variable_entry(items[i].child);
    refresh_grid_fields(&state_window);
}

void hotkey_item(Panel* p, PanelItem* it, uint16_t) {
    open_hotkey_editor(hot_key, LAYOUT_KEY_LIMIT, it->text + NAMES_AT, p);
    for (uint8_t i = 0; i < 3; ++i) state_settings.hot_key[i] = hot_key[i];
}

}  // namespace

void select_variable_entry(Panel* grid) {
    uint8_t v = *grid->variable;
    grid->current = v < grid->item_count ? v : uint8_t(grid->item_count - 1);
}

}  // namespace state

using namespace state;

Panel state_window = {do_nothing_panel, do_nothing_panel, on_close, 0,
                      panel_flag::CALLBACKS | panel_flag::DIALOG, state_keys, items, ITEMS,
                      &state_def, nullptr, nullptr, 0, data::STATE_WINDOW};

void load_layout_settings() {
    uint8_t body[lib::LAYOUT_BODY];
    read_current_layout(body);
    state_settings = res::decode_layout_settings(body);
    write_current_layout(body);  // showing a layout leaves it with valid settings
    fill_fields();
}

void store_layout_settings() {
    uint8_t body[lib::LAYOUT_BODY];
    read_current_layout(body);
    res::encode_layout_settings(body, state_settings);
    write_current_layout(body);
}

void draw_state_box() {
    load_layout_settings();
    swap_palette(6, ITEM_PALETTE, 8);
    uint8_t current = state_window.current;
    state_window.current = 0xFF;  // no item is selected in the box
    state_window.item_count = BOX_ITEMS;
    draw_items(&state_window);
    state_window.item_count = ITEMS;
    state_window.current = current;
    swap_palette(6, ITEM_PALETTE, 8);
}

}  // namespace kbdtools
