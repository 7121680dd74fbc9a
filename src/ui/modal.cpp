// The one modal loop and the event loop under it.
#include "ui/modal.h"

namespace ui {

void run_events(const Panel* until) {
    while (!until || (until->flags & panel_flag::OPEN)) dispatch_step();
}

uint8_t run_modal(const Modal& m) {
    uint8_t saved = save_event_list(m.keeps);
    (m.open ? m.open : open_panel)(m.panel);
    run_events(m.panel);
    if (m.end) m.end(m.panel);
    restore_event_list(saved);
    return m.panel->current;
}

uint8_t run_modal(Panel* p, GlobalKeys keeps) { return run_modal(Modal{p, keeps, nullptr, nullptr}); }

}  // namespace ui
