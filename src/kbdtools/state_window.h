// The State Window: the settings of the layout under the keyboard selector's cursor (hot
// key, switching condition, sound, click, border colour, indicator text and place, LED),
// shown in the box under the keyboard picture and edited in the dialog that grows out of it.
#pragma once
#include <stdint.h>

#include "resident/layout_settings.h"
#include "ui/panel.h"

namespace kbdtools {

// The dialog variables: always the settings of the current layout.
extern res::LayoutSettings state_settings;

// Decodes the current layout's settings into the variables (the decoding makes the
// object's settings valid in place) and fills the dialog's value fields.
void load_layout_settings();
// Encodes the variables into the current layout.
void store_layout_settings();

// The box's contents, drawn into the box the keyboard selector has drawn.
void draw_state_box();
// Tab or a click in the box: the dialog, until Return, Tab or Esc closes it. A gate into
// the keyboard tools' overlay.
void open_state_window();
namespace overlaid {
void open_state_window();
}

extern ui::Panel state_window, condition_grid, sound_grid, click_grid, border_grid, position_grid,
    led_grid, led_action_grid, border_editor;

enum StateItem : uint8_t {
    SW_HOTKEY, SW_CONDITION, SW_SOUND, SW_CLICK, SW_BORDER, SW_COLOUR, SW_POSITION, SW_TEXT,
    SW_LED, SW_LED_ACTION, SW_RETURN,
};

}  // namespace kbdtools
