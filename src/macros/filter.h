// The keyboard-service filter of the macros (INT 16h functions 00h and 01h): records keys
// while they take effect, watches for trigger keys and replays their macros with the
// recorded shift states. It runs inside the environment's own keyboard BIOS calls and
// talks to the rest only through its state bytes.
#pragma once
#include <stdint.h>

#include "platform/platform.h"

namespace macros {

// Empties the store and hooks INT 16h with DOS set-vector. Every exit writes the saved
// vector table back, which removes the filter again.
void install_filter();
// The filter the entry stub calls.
void key_filter(Regs& r);

// One key from the previous handler (function 00h), past the filter.
uint16_t read_previous_key();

// Ends a recording under way without committing it (its record stays uncommitted at the
// end of the store, where the next recording overwrites it).
void abandon_recording();
// With the trigger key read: deletes the trigger's records and starts a new record at the
// end of the store, reading in record mode. False when not even an empty macro fits.
bool start_recording(uint16_t trigger);
// True once after a recording that stopped because the next key would have filled the
// store (that key ended the recording as F10 does, and the keys before it form the macro).
bool take_store_full();

enum class ReadMode : uint8_t { pass, record, deliver };
enum class CheckMode : uint8_t { watch, replay };
ReadMode read_mode();
CheckMode check_mode();

}  // namespace macros
