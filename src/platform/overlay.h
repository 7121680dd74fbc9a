// Overlays: code of modal windows that never run at the same time, kept behind the code
// segment and copied into one shared region while it runs (the DOS build; on the host every
// overlay is always there). Code outside an overlay enters it only through a gate: a
// function marked VESK_OVERLAY_GATE that holds an overlay::Use while it calls in. The build
// refuses any other reference into an overlay (tools/check_overlays.py).
#pragma once
#include <stdint.h>

namespace overlay {

// NONE, then one id per overlay of the table, in its order.
enum Id : uint8_t {
    NONE,
#define VESK_OVERLAY(id, section, what, files) id,
#include "platform/overlay_table.h"
#undef VESK_OVERLAY
};

// Puts overlay `id` into the region for the object's life, and what was there before back
// afterwards, so gates nest (a gate called from inside an overlay returns into it).
class Use {
public:
    explicit Use(Id id);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

private:
    Id previous_;
};

// The region in the code segment (offset, bytes), which the program file holds as zeros.
uint16_t region_offset();
uint16_t region_size();

}  // namespace overlay

// A gate into an overlay: kept out of line, in a section the overlay check knows.
#define VESK_OVERLAY_GATE __attribute__((noinline, section(".text.overlay_gate")))
