// Start-up: what every role needs before the command line chooses one, and the console exits.
#pragma once
#include <stdint.h>

#include "startup/command_line.h"
#include "startup/console.h"

namespace startup {

// The command line as read at start (the machine state taken at start is install::start_state).
extern cmdline::CommandLine line;

// Video reset, vectors, banner, message, exit code 0.
[[noreturn]] void console_exit(console::Message m);

// The whole start-up; never returns.
[[noreturn]] void run();

}  // namespace startup
