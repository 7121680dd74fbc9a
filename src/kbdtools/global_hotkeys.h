// Select Global Hotkeys: the five global hot keys of the settings block, each edited in the
// HotKey Editor.
#pragma once
#include <stdint.h>

#include "ui/panel.h"

namespace kbdtools {

// Opened by the Driver menu's " &Select Global Hotkeys  " item.
extern ui::Panel global_hotkeys_list;

// Writes the key names of the five hot keys into the list's lines (at start-up).
void format_global_hotkeys();

}  // namespace kbdtools
