// Start-up: what every role needs before the command line chooses one, and the console exits.
#pragma once
#include <stdint.h>

#include "startup/console.h"

namespace startup {

// Video reset, vectors, banner, message, exit code 0.
[[noreturn]] void console_exit(console::Message m);

// The whole start-up; never returns.
[[noreturn]] void run();

}  // namespace startup
