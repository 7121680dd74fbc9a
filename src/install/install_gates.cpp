// Gates into the installer's overlay.
#include "install/install.h"
#include "install/trace.h"
#include "platform/overlay.h"

namespace install {

// The program moves while it installs (overlay region included) and ends there; it comes
// back only with a refusal.
VESK_OVERLAY_GATE Refusal install_driver(uint16_t tsr_segment, void (*announce)(uint16_t segment)) {
    overlay::Use in(overlay::INSTALL);
    return overlaid::install_driver(tsr_segment, announce);
}

VESK_OVERLAY_GATE Removal uninstall_driver(bool from_environment) {
    overlay::Use in(overlay::INSTALL);
    return overlaid::uninstall_driver(from_environment);
}

VESK_OVERLAY_GATE TraceResult trace_chain(uint8_t n, uint16_t unlink_target) {
    overlay::Use in(overlay::INSTALL);
    return overlaid::trace_chain(n, unlink_target);
}

}  // namespace install
