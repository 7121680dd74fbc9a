// Start-up: what every role needs before the command line chooses one, and the console exits.
#pragma once
#include <stdint.h>

#include "platform/platform.h"
#include "startup/command_line.h"
#include "startup/console.h"

namespace startup {

struct Resident {
    uint16_t segment;  // 0 = no driver answered
    uint8_t al;        // 0x56: a driver that must not be removed
    bool removable() const { return segment != 0 && al != 0x56; }
};

struct State {
    FarAddr video_vector;        // INT 10h as found at entry
    uint8_t vectors[1024];       // the vector table, written back at every exit
    bool vectors_saved;
    uint8_t saved_char_height;   // 0040:0085 at entry
    uint8_t saved_video_flags;   // 0040:0089 at entry
    bool emulation_200;          // 200-line emulation: help and Screen Mode off, F1 dead
    Resident resident;
    cmdline::CommandLine line;
};

extern State state;

// The program's own path, from behind the strings of the environment block.
bool own_path(char* out, uint16_t size);
// Asks the driver through the start-up video vector (AX = 5665h, BX = 0).
Resident query_resident();
// Sets the current mode again (clearing the screen) and the ROM font of the saved height.
void reset_video();
// Writes the saved vector table back (interrupts off) and the saved video flags.
void restore_vectors();
// Video reset, vectors, banner, message, exit code 0.
[[noreturn]] void console_exit(console::Message m);

// The whole start-up; never returns.
[[noreturn]] void run();

}  // namespace startup
