// Host build of the resident module: attaching the module code to a block in the
// simulated PC.
#pragma once
#include <stdint.h>

#include "resident/module/res.h"

namespace res {

// Makes `segment` the resident segment and places the module's entries (video hook at
// offset 0, keyboard hook, the four far-call operations) there as simulated code. The
// block's bytes (state fields, appended data) are whatever the builder wrote.
void host_attach(uint16_t segment);

}  // namespace res
