// The other subsystems' windows behind the selectors' buttons.
#include "selectors/tool_links.h"

namespace selectors {

// The file dialogs exist (selectors/object_files) but the file selector does not fit into
// the code segment beside everything else until it moves into an overlay
// (docs/architecture.md, "Segment budgets and overlays"): Load and Save stay disabled.
// Linking them is these four entries: load_fonts_dialog, save_font_dialog,
// load_layouts_dialog, save_layout_dialog.
constinit ToolLinks tool_links = {
    nullptr,  // Font Editor (fonttools)
    nullptr,  // Scale Font (fonttools)
    nullptr,  // Keyboard Editor (kbdtools)
    nullptr,  // State Window dialog (kbdtools)
    nullptr,  // State Window box contents (kbdtools)
    nullptr,  // Load, font selector
    nullptr,  // Save, font selector
    nullptr,  // Load, keyboard selector
    nullptr,  // Save, keyboard selector
};

}  // namespace selectors
