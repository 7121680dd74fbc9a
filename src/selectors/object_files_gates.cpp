// Gates into the file dialogs' overlay.
#include "platform/overlay.h"
#include "selectors/object_files.h"

namespace selectors {

VESK_OVERLAY_GATE bool load_fonts_dialog() {
    overlay::Use in(overlay::FILES);
    return overlaid::load_fonts_dialog();
}

VESK_OVERLAY_GATE void save_font_dialog(uint8_t font) {
    overlay::Use in(overlay::FILES);
    overlaid::save_font_dialog(font);
}

VESK_OVERLAY_GATE bool load_layouts_dialog() {
    overlay::Use in(overlay::FILES);
    return overlaid::load_layouts_dialog();
}

VESK_OVERLAY_GATE void save_layout_dialog(uint8_t layout) {
    overlay::Use in(overlay::FILES);
    overlaid::save_layout_dialog(layout);
}

}  // namespace selectors
