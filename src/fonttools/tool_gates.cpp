// Gates into the font tools' overlays: the Font Editor's, and the one of the Scale Font
// dialog and the font tests.
#include "fonttools/font_test.h"
#include "fonttools/font_tools.h"
#include "platform/overlay.h"

namespace fonttools {

VESK_OVERLAY_GATE void open_font_editor() {
    overlay::Use in(overlay::FONT_EDITOR);
    overlaid::open_font_editor();
}

VESK_OVERLAY_GATE void open_scale_dialog() {
    overlay::Use in(overlay::FONT_SCALE);
    overlaid::open_scale_dialog();
}

VESK_OVERLAY_GATE void open_font_test() {
    overlay::Use in(overlay::FONT_SCALE);
    overlaid::run_font_test(true);
}

VESK_OVERLAY_GATE void open_bios_font_test() {
    overlay::Use in(overlay::FONT_SCALE);
    overlaid::run_font_test(false);
}

void font_test_key(ui::Panel*, const ui::Event&, ui::EventRecord*) { open_font_test(); }
void bios_font_test_key(ui::Panel*, const ui::Event&, ui::EventRecord*) { open_bios_font_test(); }

}  // namespace fonttools
