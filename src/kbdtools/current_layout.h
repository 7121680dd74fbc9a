// The layout under the keyboard selector's cursor: a library layout, or on the New entry the
// Default Keyboard of the settings block. The keyboard tools read and write its body here.
#pragma once
#include <stdint.h>

#include "library/format.h"

namespace kbdtools {

void read_current_layout(uint8_t body[lib::LAYOUT_BODY]);
void write_current_layout(const uint8_t body[lib::LAYOUT_BODY]);

}  // namespace kbdtools
