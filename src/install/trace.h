// Interrupt chain tracing: single-steps an interrupt's handler chain to find where it ends and
// through which far pointer control got there.
#pragma once
#include <stdint.h>

#include "platform/platform.h"

namespace install {

// Where the last hop of a chain is stored: a far pointer in memory (the vector itself when the
// vector points straight at the stop point). `found` is false when the hop was no far call or
// jump through a pointer, so "none" is never confused with the vector entry 0000:vector.
struct PointerLocation {
    bool found;
    FarAddr at;
};

// Decodes the instruction at `at` (prefixes, then a far call or jump, immediate or through
// memory) against the traced registers of `regs`, which are those of that instruction: a far
// call or jump changes none of BX, BP, SI, DI or the segment registers.
PointerLocation decode_far_transfer(FarAddr at, const platform::TrapFrame& regs);

struct TraceResult {
    PointerLocation location;
    bool reached_target;  // stopped in segment 0xFFFF (reset mode) or in the unlink target
};

// Traces the chain of interrupt n. unlink_target 0 is reset mode: the vector is rewritten to
// the stop point when a pointer location was found. Otherwise the trace stops as soon as
// control reaches the segment unlink_target. With IntTrace OFF or Release Info = Leave it does
// nothing and finds nothing.
TraceResult trace_chain(uint8_t n, uint16_t unlink_target = 0);
namespace overlaid {
TraceResult trace_chain(uint8_t n, uint16_t unlink_target);  // in the installer's overlay, behind the gate
}

// The single-step handler, called for every trap while a trace runs.
void trace_step(platform::TrapFrame& f);

}  // namespace install
