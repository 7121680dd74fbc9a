// The rich-text printer.
#include "platform/services.h"
#include "startup/console.h"
#include "startup/rich_text.h"

namespace console {

// The attribute in force when a text starts is whatever the previous text left.
static uint8_t current_attr = 0x07;

void print_rich(const uint8_t* t) {
    uint8_t page = svc::video_get_mode().page;
    for (;;) {
        uint8_t count = 1;
        uint8_t b = *t++;
        if (b == rich::END) return;
        if (b == rich::ATTR) {
            current_attr = *t++;
            continue;
        }
        if (b != rich::CR && b < 0x20) {
            count = b;
            b = *t++;
        }
        // A count applies to the next byte whatever it is; control bytes go out by
        // teletype only.
        if (b >= 0x20) svc::video_write_char_attr(b, current_attr, page, count);
        for (uint8_t i = 0; i < count; ++i) svc::video_teletype(b, page);
    }
}

}  // namespace console
