// The State Window's value grids (one per setting with a fixed set of values) and its
// border colour editor, all in the small window right of the dialog.
#include "data/panel_ids.h"
#include "kbdtools/border_colour.h"
#include "kbdtools/state_parts.h"
#include "kbdtools/state_window.h"
#include "platform/services.h"
#include "ui/dialog.h"

namespace kbdtools {

using namespace ui;
using ui::item_flag::BUTTON;

namespace {

// Tab and Esc close keeping the choice; the rest as in every value grid.
constinit const KeyEntry keys_state_grid[] = {
    {key_close, key::TAB},        {key_close, key::ESC},         {key_grid_up, key::UP},
    {key_grid_down, key::DOWN},   {key_grid_left, key::LEFT},    {key_grid_right, key::RIGHT},
    {key_activate, key::ENTER},   {do_nothing_event, key::ANY},  {nullptr, 0},
};

WindowDef grid_window = {&frame_left_bar, 55, 2, 20, 8, ""};

constexpr uint16_t digit_key(uint8_t n) { return uint16_t((n + 1) << 8 | ('0' + n)); }
#define VESK_ENTRY(n, text) {0, close_item, nullptr, digit_key(n), 1, uint8_t(n), text}

char t_c1[] = "&1.~~Press/Set", t_c2[] = "&2.~~Press-Drop/Set", t_c3[] = "&3.~~Hold-Drop/Set";
char t_c4[] = "&4.~~Press/Toggle", t_c5[] = "&5.~~Press-Drop/Toggle", t_c6[] = "&6.~~Hold-Drop/Toggle";
char t_c7[] = "&7.~~Hold-in Drop-out", t_c8[] = "&8.~~Press-in Drop-out";
PanelItem condition_items[] = {
    VESK_ENTRY(1, t_c1), VESK_ENTRY(2, t_c2), VESK_ENTRY(3, t_c3), VESK_ENTRY(4, t_c4),
    VESK_ENTRY(5, t_c5), VESK_ENTRY(6, t_c6), VESK_ENTRY(7, t_c7), VESK_ENTRY(8, t_c8),
};
char t_s1[] = "&1.~~OFF", t_s2[] = "&2.~~Noise0", t_s3[] = "&3.~~Noise1", t_s4[] = "&4.~~Noise2";
PanelItem sound_items[] = {VESK_ENTRY(1, t_s1), VESK_ENTRY(2, t_s2), VESK_ENTRY(3, t_s3), VESK_ENTRY(4, t_s4)};
char t_k1[] = "&1.~~OFF", t_k2[] = "&2.~~ON";
PanelItem click_items[] = {VESK_ENTRY(1, t_k1), VESK_ENTRY(2, t_k2)};
char t_b1[] = "&1.~~OFF", t_b2[] = "&2.~~ON";
PanelItem border_items[] = {VESK_ENTRY(1, t_b1), VESK_ENTRY(2, t_b2)};
char t_p1[] = "&1.~~Left-Top", t_p2[] = "&2.~~Right-Top", t_p3[] = "&3.~~Left-Bottom", t_p4[] = "&4.~~Right-Bottom";
PanelItem position_items[] = {VESK_ENTRY(1, t_p1), VESK_ENTRY(2, t_p2), VESK_ENTRY(3, t_p3), VESK_ENTRY(4, t_p4)};
// Two one-character fields in the Lock LED item: "S" "L" for Scroll Lock, "*" "*" for none.
char t_l1[] = "&1.~~**None*~~*", t_l2[] = "&2.~~Scroll~~Lock", t_l3[] = "&3.~~Num~~Lock", t_l4[] = "&4.~~Caps~~Lock";
PanelItem led_items[] = {VESK_ENTRY(1, t_l1), VESK_ENTRY(2, t_l2), VESK_ENTRY(3, t_l3), VESK_ENTRY(4, t_l4)};
char t_a1[] = "&1.~~Set", t_a2[] = "&2.~~Reset";
PanelItem led_action_items[] = {VESK_ENTRY(1, t_a1), VESK_ENTRY(2, t_a2)};
#undef VESK_ENTRY

// A grid opens on the variable's value.
constexpr Panel grid(PanelItem* items, uint8_t count, uint8_t* variable, uint16_t help_id = 0) {
    return Panel{grid_save_index, state::select_variable_entry, grid_on_close, 0,
                 panel_flag::VALUE_GRID, keys_state_grid, items, count, &grid_window, variable,
                 nullptr, 0, help_id};
}

// --- Border colour editor ---------------------------------------------------------------

constexpr uint8_t VALUE_COL = 16, VALUE_ROW = 3;

void show_colour() {
    char text[] = "00h";
    colour_to_hex(state_settings.border_colour, text);
    write_window_text(colour::INTERIOR, VALUE_COL, VALUE_ROW, text);
    svc::video_set_border(state_settings.border_colour);
}

void step(Component c) {
    state_settings.border_colour = step_component(state_settings.border_colour, c);
    show_colour();
}
void red_item(Panel*, PanelItem*, uint16_t) { step(Component::red); }
void green_item(Panel*, PanelItem*, uint16_t) { step(Component::green); }
void blue_item(Panel*, PanelItem*, uint16_t) { step(Component::blue); }
void all_item(Panel*, PanelItem*, uint16_t) {
    state_settings.border_colour = step_all(state_settings.border_colour);
    show_colour();
}

void editor_after_open(Panel*) { show_colour(); }
// The value goes into the dialog's "$00" field; the border goes back to colour 0.
void editor_on_close(Panel*) {
    svc::video_set_border(0);
    Panel* parent = topmost_panel();
    if (!parent) return;
    char value[3] = {0, 0, 0};
    colour_to_hex(state_settings.border_colour, value);
    write_value(parent, value);
    redraw_panel(parent);
}

char t_red[] = " &Red   ", t_green[] = " &Green ", t_blue[] = " &Blue  ", t_all[] = " &All   ";
PanelItem editor_items[] = {
    {BUTTON, red_item, nullptr, key::letter(0x13, 'R'), 2, 5, t_red},
    {BUTTON, green_item, nullptr, key::letter(0x22, 'G'), 12, 5, t_green},
    {BUTTON, blue_item, nullptr, key::letter(0x30, 'B'), 2, 7, t_blue},
    {BUTTON, all_item, nullptr, key::letter(0x1E, 'A'), 12, 7, t_all},
};
constinit const KeyEntry editor_keys[] = {
    {key_close, key::ENTER}, {key_close, key::ESC}, {do_nothing_event, key::ANY}, {nullptr, 0},
};
WindowDef editor_window = {&frame_left_bar, 55, 2, 22, 8, "\xFF\0Use R,G,B,A to fix\rborder color: "};

}  // namespace

Panel condition_grid = grid(condition_items, 8, &state_settings.condition, data::STATE_CONDITION_GRID);
Panel sound_grid = grid(sound_items, 4, &state_settings.sound);
Panel click_grid = grid(click_items, 2, &state_settings.click);
Panel border_grid = grid(border_items, 2, &state_settings.border);
Panel position_grid = grid(position_items, 4, &state_settings.position);
Panel led_grid = grid(led_items, 4, &state_settings.led);
Panel led_action_grid = grid(led_action_items, 2, &state_settings.led_action);

Panel border_editor = {editor_after_open, do_nothing_panel, editor_on_close, 0,
                       panel_flag::CALLBACKS | panel_flag::DIALOG, editor_keys, editor_items, 4,
                       &editor_window, nullptr, nullptr, 0};

}  // namespace kbdtools
