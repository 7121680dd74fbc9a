// What start-up takes from the machine before anything changes it: the vector table, the
// video state and the driver that answered; written back and asked again by every exit.
#pragma once
#include <stdint.h>

#include "platform/platform.h"

namespace install {

struct Resident {
    uint16_t segment;  // 0 = no driver answered
    uint8_t al;        // 0x56: a driver that must not be removed
    bool removable() const { return segment != 0 && al != 0x56; }
};

struct StartState {
    FarAddr video_vector;        // INT 10h as found at entry
    uint8_t vectors[1024];       // the vector table, written back at every exit
    bool vectors_saved;
    uint8_t saved_char_height;   // 0040:0085 at entry
    uint8_t saved_video_flags;   // 0040:0089 at entry
    bool emulation_200;          // 200-line emulation: help and Screen Mode off, F1 dead
    Resident resident;
};

extern StartState start_state;

// Takes the video vector, the driver that answers and the video bytes (the first step of
// every role).
void take_start_state();
// Copies the vector table into start_state (interrupts off).
void save_vectors();
// The installation check (INT 10h AX = 5665h, BX = 0) called as an interrupt through `vector`.
Resident ask_driver(FarAddr vector);
// The installation check through the start-up video vector.
Resident query_resident();
// Sets the current mode again (clearing the screen) and the ROM font of the saved height.
void reset_video();
// Writes the saved vector table back (interrupts off) and the saved video flags.
void restore_vectors();

}  // namespace install
