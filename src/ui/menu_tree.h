// The environment's menu tree: menu bar, pull-downs, value lists, the Repeat Rate grid and
// the exit question.
#pragma once
#include <stdint.h>

#include "ui/panel.h"

namespace ui::menus {

extern Panel menu_bar, driver_menu, setup_menu, help_menu, exit_question, repeat_rate_grid;

enum BarItem : uint8_t { BAR_DRIVER, BAR_FONTS, BAR_KEYBOARDS, BAR_DOS_TABLES, BAR_SETUP, BAR_HELP, BAR_EXIT };
enum DriverItem : uint8_t {
    DRV_INSTALL, DRV_UNINSTALL, DRV_HOTKEYS, DRV_HMA, DRV_RELEASE, DRV_FASTKEY,
    DRV_REPEAT, DRV_DELAY, DRV_NUMLOCK, DRV_AUTOINSERT, DRV_GRAPHICS,
};
enum SetupItem : uint8_t {
    SET_AUTOABOUT, SET_STARTUP, SET_INTTRACE, SET_FOLLOW, SET_SCROLL, SET_SCREEN_MODE, SET_SAVE,
};
enum HelpItem : uint8_t { HLP_ABOUT, HLP_GREETZ, HLP_THANX, HLP_HELP };
enum ExitItem : uint8_t { EXIT_YES, EXIT_NO };

}  // namespace ui::menus
