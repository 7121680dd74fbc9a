// Gates into the overlays that hold the start-up library check (the installer's overlay) and
// Save Changes (the file dialogs' overlay).
#include "library/save_program.h"
#include "library/store_check.h"
#include "platform/overlay.h"

namespace lib {

VESK_OVERLAY_GATE CheckResult check_store_against(const char* program_path) {
    overlay::Use in(overlay::INSTALL);
    return overlaid::check_store_against(program_path);
}

VESK_OVERLAY_GATE SaveResult save_program_file(const char* program_path) {
    overlay::Use in(overlay::FILES);
    return overlaid::save_program_file(program_path);
}

}  // namespace lib
