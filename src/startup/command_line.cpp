// Command-line grammar: blanks separate words, "/" starts an option and ends a name.
#include "startup/command_line.h"

namespace cmdline {
namespace {

constexpr uint8_t BLANK = 0x20, SLASH = '/', CR = 0x0D;
constexpr char MENU_LETTERS[] = "HSTKFD";  // position counted from the end = menu index

// Value of a /m digit, or -1: ((k AND 0xDF) mod 39) - 16 must lie in 0..15.
int hex_digit(uint8_t k) {
    int v = int((k & 0xDF) % 39) - 16;
    return v >= 0 && v <= 15 ? v : -1;
}

int menu_index(uint8_t letter) {
    for (int i = 0; i < 6; ++i)
        if (uint8_t(MENU_LETTERS[i]) == letter) return 5 - i;
    return -1;
}

}  // namespace

void parse(const uint8_t* tail, uint8_t length, CommandLine& out) {
    out = CommandLine{};
    uint8_t* name = out.names;
    bool in_name = false;
    auto end_name = [&] {
        if (in_name) *name++ = 0;
        in_name = false;
    };
    uint8_t i = 0;
    auto at = [&](uint8_t k) -> uint8_t { return k < length ? tail[k] : CR; };
    while (at(i) != CR) {
        uint8_t c = at(i++);
        if (c == BLANK) {
            end_name();
            continue;
        }
        if (c != SLASH) {
            if (c >= 'a' && c <= 'z') c = uint8_t(c - 0x20);
            *name++ = c;
            in_name = true;
            continue;
        }
        end_name();
        uint8_t letter = at(i) & 0xDF;
        if (at(i) != CR) ++i;
        int menu = menu_index(letter);
        if (menu >= 0) {
            out.start_menu = uint8_t(menu);
            out.open_at_start = true;
            out.environment_forced = true;
        } else if (letter == 'E') {
            out.environment_forced = true;
        } else if (letter == 'U') {
            out.uninstall = true;
        } else if (letter == 'I') {
            out.install = true;
        } else if (letter == 'M') {
            // Up to four digits, the first the most significant of four: /m9 = 0x9000.
            uint16_t value = 0;
            int shift = 12, v;
            while (shift >= 0 && at(i) != CR && (v = hex_digit(at(i))) >= 0) {
                value = uint16_t(value | (v << shift));
                shift -= 4;
                ++i;
            }
            out.tsr_segment = value;
        } else {
            out.bad_option = true;
            break;
        }
    }
    end_name();
    *name = 0;
}

Choice choose(const CommandLine& line, uint8_t startup_setting) {
    if (line.bad_option) return Choice::usage;
    if (line.uninstall) return Choice::uninstall;
    if (line.install) return Choice::install;
    if (line.environment_forced || startup_setting == 0) return Choice::environment;
    return Choice::install;
}

}  // namespace cmdline
