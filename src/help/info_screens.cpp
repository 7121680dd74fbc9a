// Gates into the information screens' overlay.
#include "help/info_screens.h"

#include "platform/overlay.h"

namespace help {

VESK_OVERLAY_GATE void show_about() {
    overlay::Use in(overlay::INFO);
    overlaid::show_about();
}

VESK_OVERLAY_GATE void show_greetings() {
    overlay::Use in(overlay::INFO);
    overlaid::show_greetings();
}

VESK_OVERLAY_GATE void show_thanks() {
    overlay::Use in(overlay::INFO);
    overlaid::show_thanks();
}

}  // namespace help
