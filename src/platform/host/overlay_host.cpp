// Overlays in the host build: every overlay's code is always linked in, so a gate has
// nothing to load and the program file's image has no region.
#include "platform/overlay.h"

namespace overlay {

Use::Use(Id) : previous_(NONE) {}
Use::~Use() {}

uint16_t region_offset() { return 0; }
uint16_t region_size() { return 0; }

}  // namespace overlay
