// The HotKey Editor's key capture: what its INT 09h hook does with each keyboard byte.
#pragma once
#include <stdint.h>

namespace kbdtools {

constexpr uint8_t SEQUENCE_SIZE = 4;
constexpr uint8_t GLOBAL_KEY_LIMIT = 4;
constexpr uint8_t LAYOUT_KEY_LIMIT = 3;
// The key the capture asks the dispatcher to deliver after every byte it kept: the
// editor's key list redisplays the sequence on it.
constexpr uint16_t REDISPLAY_KEY = 0x1655;

// State shared by the capture (interrupt level) and the editor (polling).
struct CaptureState {
    uint8_t* sequence;          // SEQUENCE_SIZE key codes being edited
    uint8_t key_limit;          // keys the sequence may hold (4 or 3)
    uint8_t undo[SEQUENCE_SIZE];
    bool first_key_clears;      // the next key press starts a new sequence
    uint8_t previous_byte;      // for 0xE0 prefixes
};
extern CaptureState capture;

// Copies the SEQUENCE_SIZE key codes of a sequence.
void copy_sequence(uint8_t* to, const uint8_t* from);

// Points the capture at a sequence: the undo copy takes it, first-key-clears is armed.
void start_capture(uint8_t* sequence, uint8_t key_limit);

// One byte read from the keyboard port. Answers true for the main Enter, which goes on to
// the previous handler unchanged; every other byte is taken here.
bool capture_byte(uint8_t b);

// The hook's whole work for one interrupt: reads the byte from port 0x60 and, unless it
// goes on to the previous handler, acknowledges it to the keyboard, ends the interrupt
// and asks the dispatcher for the redisplay key. Runs with interrupts off.
bool capture_interrupt();

}  // namespace kbdtools
