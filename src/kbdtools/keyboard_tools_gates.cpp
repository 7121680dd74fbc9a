// Gates into the keyboard tools' overlay (the Keyboard Editor and the State Window dialog).
#include "kbdtools/keyboard_editor.h"
#include "kbdtools/state_window.h"
#include "platform/overlay.h"

namespace kbdtools {

VESK_OVERLAY_GATE void open_keyboard_editor() {
    overlay::Use in(overlay::KBD);
    overlaid::open_keyboard_editor();
}

VESK_OVERLAY_GATE void open_state_window() {
    overlay::Use in(overlay::KBD);
    overlaid::open_state_window();
}

}  // namespace kbdtools
