// The module's state fields and build stamp, at the fixed offsets the linker script gives
// them behind the entry jumps.
#include "resident/block.h"

extern "C" {
constinit res::ResidentState resident_state __attribute__((section(".state"), used)) = res::initial_state();
// Written after the link from the module's own bytes (tools/resident_module.py).
constinit uint8_t resident_stamp[4] __attribute__((section(".stamp"), used)) = {};
}
