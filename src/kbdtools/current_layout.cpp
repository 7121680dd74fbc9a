// The current layout object, in the library store (far) or in the settings block (near).
#include "kbdtools/current_layout.h"

#include "data/settings_block.h"
#include "selectors/objects.h"
#include "selectors/selector.h"

namespace kbdtools {

void read_current_layout(uint8_t body[lib::LAYOUT_BODY]) { selectors::layout_body(*selectors::keyboards.cursor, body); }

void write_current_layout(const uint8_t body[lib::LAYOUT_BODY]) {
    lib::Found f = selectors::layout_object(*selectors::keyboards.cursor);
    if (f.found) {
        selectors::write_far(f.data, body, lib::LAYOUT_BODY);
        return;
    }
    for (uint8_t i = 0; i < lib::LAYOUT_BODY; ++i) data::settings_block.default_keyboard.bytes[i] = body[i];
}

}  // namespace kbdtools
