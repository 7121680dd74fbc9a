// Driver and Setup menu options: value-list routines that do more than cycle, Screen Mode,
// and the preparation of the option menus at start-up.
#pragma once
#include <stdint.h>

#include "ui/panel.h"

namespace shell {

// FastKey State: flips the disabled state of Repeat Rate and Delay Value, then cycles.
void fastkey_toggle(ui::Panel* list);
// Screen Mode: applies the value it is about to take, then stores what was applied.
void screen_mode_toggle(ui::Panel* list);
// Sets 350 lines (EGA) or 400 lines (VGA) unless already in use; VGA is forced to EGA on an
// adapter that is not VGA. Returns the mode in use afterwards.
uint8_t apply_screen_mode(uint8_t mode);

struct MenuStart {
    bool resident;       // a driver answered the installation check
    bool removable;      // ... and may be removed
    bool emulation_200;  // 200-line emulation: Help and Screen Mode off
};
// Item states and value fields from the settings block (start-up, before the screen).
void prepare_option_menus(const MenuStart& s);
// Install and Uninstall items from the residency check.
void set_driver_items(bool resident, bool removable);

}  // namespace shell
