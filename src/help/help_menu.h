// The Help pull-down, opened from the menu bar's Help title.
#pragma once
#include <stdint.h>

#include "ui/panel.h"

namespace help {

extern ui::Panel help_menu;

enum HelpItem : uint8_t { HLP_ABOUT, HLP_GREETZ, HLP_THANX, HLP_HELP };

}  // namespace help
