// Finding the resident driver and calling its operations by far call.
#pragma once
#include <stdint.h>

#include "resident/block.h"

namespace install {

// True when the block at resident segment `seg` holds a module of this very build: its
// MCB name is the signature and its build stamp equals our module's. Fields of a driver
// of another build are never read or written; it is only asked the installation check.
bool same_build(uint16_t seg);

// Segment of the driver that answers the installation check through the current INT 10h
// vector or else through the start-up video vector; 0 when none answers.
uint16_t answering_driver();

struct CallResult {
    bool called;     // a driver of this build answered and the operation ran
    bool zero_flag;  // the flag the operation returned; set when nothing was called
};

// `call_resident`: runs one of the four operations in the answering driver of this build.
CallResult call_resident(res::Entry operation);

}  // namespace install
