// The one modal loop: a window's panel runs on a private event list that holds only the
// global keys the window keeps, until the panel has closed; then the list below comes back.
#pragma once
#include <stdint.h>

#include "ui/panel.h"

namespace ui {

// Which global keys a modal window keeps: their codes, a list ended by 0 (key::ANY stands
// for every one); KEEP_NONE runs the window alone.
using GlobalKeys = const uint16_t*;
constexpr GlobalKeys KEEP_NONE = nullptr;
inline constexpr uint16_t KEEP_ALL[] = {key::ANY, 0};

struct Modal {
    Panel* panel;        // the window: the loop ends when it has closed
    GlobalKeys keeps;
    PanelCallback open;  // opens the panel and what goes with it; null: open_panel
    PanelCallback end;   // after it has closed, before the list below comes back; may be null
};

// Saves the event-list head and starts the private list with the kept global keys, opens
// the window, runs the event loop until its panel has closed (at once when it could not
// open), runs `end` and restores the list below, its records as they were. The panel's
// current index is the answer.
uint8_t run_modal(const Modal& m);
uint8_t run_modal(Panel* p, GlobalKeys keeps = KEEP_NONE);

// The event loop: dispatch steps until the panel has closed; for ever without one (the
// environment's main loop).
void run_events(const Panel* until);

}  // namespace ui
