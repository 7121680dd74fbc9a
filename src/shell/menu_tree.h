// The environment's own menus: the menu bar, the Driver and Setup pull-downs with their value
// lists and the Repeat Rate grid, and the exit question. The other titles open panels that
// their subsystems define in their own folders (help/help_menu.h, ...).
#pragma once
#include <stdint.h>

#include "ui/panel.h"

namespace shell::menus {

extern ui::Panel menu_bar, driver_menu, setup_menu, exit_question, repeat_rate_grid;

enum BarItem : uint8_t { BAR_DRIVER, BAR_FONTS, BAR_KEYBOARDS, BAR_DOS_TABLES, BAR_SETUP, BAR_HELP, BAR_EXIT };
enum DriverItem : uint8_t {
    DRV_INSTALL, DRV_UNINSTALL, DRV_HOTKEYS, DRV_HMA, DRV_RELEASE, DRV_FASTKEY,
    DRV_REPEAT, DRV_DELAY, DRV_NUMLOCK, DRV_AUTOINSERT, DRV_GRAPHICS,
};
enum SetupItem : uint8_t {
    SET_AUTOABOUT, SET_STARTUP, SET_INTTRACE, SET_FOLLOW, SET_SCROLL, SET_SCREEN_MODE, SET_SAVE,
};
enum ExitItem : uint8_t { EXIT_YES, EXIT_NO };

// Value strings of the two-state options (the first is the value 0).
inline constexpr const char* off_on[] = {"(OFF", " (ON"};
inline constexpr const char* on_off[] = {" (ON", "(OFF"};

}  // namespace shell::menus
