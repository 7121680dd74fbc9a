// Installing the resident driver, removing it, and the pieces both use.
#pragma once
#include <stdint.h>

#include "install/start_state.h"
#include "platform/platform.h"

namespace install {

// The six counts of `sound_timing` from the calibration's timer count E: u = 104448 / E and
// 50u, 3u, 37u, 12u, 75u. With E <= 1 the quotient cannot be formed: u is the largest count
// (the fastest processor). A product past 16 bits is stored as 0xFFFF, never wrapped, so no
// sound shrinks to a click or nothing.
void sound_timing_from(uint16_t e, uint16_t out[6]);

// Times 1,024 LOOP iterations with timer channel 2 (interrupts off) and returns E.
uint16_t measure_speed();

// Puts `handler` into the chain of interrupt n: with IntTrace ON (and Delete mode) at the end
// of the chain, else in front; the handler it must pass calls to goes to the far pointer at
// save_seg:save_off before the handler can be reached.
void hook_vector(uint8_t n, FarAddr handler, uint16_t save_seg, uint16_t save_off);

// Exchanges the interrupt vector table with the saved table of start-up (interrupts off).
void swap_vector_tables();

// If a release record of a resident-program tracking utility at seg:0000 passes its check
// sum, names it "<<Vesk>>" and stores the new check sum. Returns whether it did.
bool name_release_record(uint16_t seg);

enum class Refusal : uint8_t {
    already_installed,  // a driver answers the installation check
    no_memory,          // no block can take the driver, or too little memory to build it
};

// The whole installation. Once the driver is resident the video is reset, `announce` prints
// the installed message with the block's segment, the driver is switched on and the program
// ends inside (it never returns then). A refused installation returns why; nothing is
// hooked then and the caller ends the program with its message.
Refusal install_driver(uint16_t tsr_segment, void (*announce)(uint16_t segment));

enum class Removal : uint8_t {
    removed,
    not_resident,     // no driver answers, or one that must not be removed (AL = 56h)
    still_reachable,  // a chain reaches the driver only through what cannot be repaired
    other_build,      // the driver answering is not of this build: its fields are unknown
};

// Removes the driver. From the environment (menu bar open) the driver is not switched off
// first. On still_reachable nothing has changed and the driver keeps working.
Removal uninstall_driver(bool from_environment);

// The two above in the installer's overlay: called only by their gates (install_gates.cpp).
namespace overlaid {
Refusal install_driver(uint16_t tsr_segment, void (*announce)(uint16_t segment));
Removal uninstall_driver(bool from_environment);
}  // namespace overlaid

}  // namespace install
