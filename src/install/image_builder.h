// The resident image builder: module, buffers, global hot keys, layouts with their
// translation tables, fonts, assembled into a block from the library and the settings.
#pragma once
#include <stdint.h>

namespace install {

// Builds the image at E:0008 (E = the block's MCB segment; the module's code lands at
// offset 0 of E + 1) and returns its end offset measured from E:0000. Reads the library
// store and the settings block and changes neither.
uint32_t build_resident_image(uint16_t e);

}  // namespace install
