// Console output: the rich-text printer and the console messages.
#pragma once
#include <stdint.h>

namespace console {

// Prints rich text at the cursor with the video BIOS (never DOS output, so it cannot be
// redirected).
void print_rich(const uint8_t* text);

enum class Message : uint8_t {
    usage,
    already_installed,
    cannot_uninstall,
    uninstalled,
    no_ega,
    library_cut_short,
    library_runs_past_end,
    library_too_many,
    library_header,      // the header's page counts do not match the file
    library_unknown_kind,
    library_wrong_size,  // an object's size (or font height) does not fit its kind
    library_too_big,
    library_trailing,    // more than padding behind the library's terminator
    no_memory,           // no free block can take the resident driver: nothing installed
    still_reachable,     // uninstall refused: a hook of another program leads to the driver
    other_build,         // uninstall refused: the resident driver is of another version
};

// The banner box, printed first on every console exit.
const uint8_t* banner();
const uint8_t* message(Message m);
// The installed message with the resident block's segment as four hex digits.
void print_installed(uint16_t segment);

}  // namespace console
