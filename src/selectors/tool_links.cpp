// The other subsystems' windows behind the selectors' buttons.
#include "selectors/tool_links.h"

#include "selectors/object_files.h"

namespace selectors {

constinit ToolLinks tool_links = {
    nullptr,  // Font Editor (fonttools)
    nullptr,  // Scale Font (fonttools)
    nullptr,  // Keyboard Editor (kbdtools)
    nullptr,  // State Window dialog (kbdtools)
    nullptr,  // State Window box contents (kbdtools)
    load_fonts_dialog,    // the file dialogs' gates (their overlay)
    save_font_dialog,
    load_layouts_dialog,
    save_layout_dialog,
};

}  // namespace selectors
