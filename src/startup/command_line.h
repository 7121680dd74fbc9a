// The command line: options, start menu, TSR segment request and font names.
#pragma once
#include <stdint.h>

namespace cmdline {

// What start-up does once the line is read.
enum class Choice : uint8_t { usage, uninstall, install, environment };

constexpr uint8_t TAIL_MAX = 127;
// Worst case: every other character a one-letter name, each with its 0, and the list's 0.
constexpr uint8_t NAMES_SIZE = TAIL_MAX + TAIL_MAX / 2 + 2;

struct CommandLine {
    bool uninstall = false;  // /u
    bool install = false;    // /i
    bool environment_forced = false;
    bool open_at_start = false;
    uint8_t start_menu = 0;  // 0 Driver, 1 Fonts, 2 Keyboards, 3 DOS Tables, 4 Setup, 5 Help
    uint16_t tsr_segment = 0;
    bool bad_option = false;
    // Names, each ended by 0, the list ended by an extra 0.
    uint8_t names[NAMES_SIZE] = {};
};

// Reads the tail up to its carriage return (or `length` bytes). Stops at the first option
// letter it does not know and sets bad_option.
void parse(const uint8_t* tail, uint8_t length, CommandLine& out);

// First match wins: uninstall, install, the environment (forced or Startup = 0), install.
Choice choose(const CommandLine& line, uint8_t startup_setting);

}  // namespace cmdline
