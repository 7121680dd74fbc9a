// The other subsystems' windows behind the selectors' buttons: wired here, above the
// subsystems, so that the selectors never include the tools that include them.
#include "selectors/tool_links.h"

#include "fonttools/font_tools.h"
#include "kbdtools/keyboard_editor.h"
#include "kbdtools/state_window.h"
#include "selectors/object_files.h"

namespace selectors {

constinit ToolLinks tool_links = {
    fonttools::open_font_editor,   // the font tools' gates (their overlays)
    fonttools::open_scale_dialog,
    kbdtools::open_keyboard_editor,
    kbdtools::open_state_window,
    kbdtools::draw_state_box,
    load_fonts_dialog,    // the file dialogs' gates (their overlay)
    save_font_dialog,
    load_layouts_dialog,
    save_layout_dialog,
};

}  // namespace selectors
