// While a keyboard tool covers the keyboard selector's picture: a help switch reloads the
// current font's character set but does not draw the selector's picture over the tool.
#pragma once
#include "help/help_viewer.h"
#include "selectors/ascii_table.h"
#include "selectors/objects.h"
#include "selectors/selector.h"

namespace kbdtools {

struct FontOnlyHelpSwitch {
    void (*const saved)() = help::after_switch;
    FontOnlyHelpSwitch() {
        help::after_switch = [] { selectors::show_font(selectors::font_object(*selectors::fonts.cursor)); };
    }
    ~FontOnlyHelpSwitch() { help::after_switch = saved; }
};

}  // namespace kbdtools
