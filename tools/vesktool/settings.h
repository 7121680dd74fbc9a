// The options, global hot keys and key names of the settings block as the menus show them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/settings_block.h"

namespace vesktool {

struct OptionInfo {
    const char* name;    // as the Driver, Setup and Help menus show it
    uint8_t offset;      // in the settings block
    bool bit0_only;      // FastKey State keeps the other bits of its byte
    std::vector<const char*> values;  // indexed by the stored value
};
const std::vector<OptionInfo>& options();

// The five global hot keys in block order, named as the Select Global Hotkeys dialog does.
const std::vector<const char*>& hotkey_actions();

// Text of an option's current value ("ON", "30.0/s", "250ms"); unknown values as "?(n)".
std::string option_value_text(const OptionInfo& o, const data::SettingsBlock& s);

struct Found {
    bool ok = false;
    size_t index = 0;
    std::string error;
};
// Options and actions match ignoring case, blanks, "-", "_" and "/".
Found find_option(const std::string& name);
Found find_hotkey_action(const std::string& name);
// A value of an option: one of its texts, without "/s" or "ms" if wished, or "Leave" for "--".
Found find_option_value(const OptionInfo& o, const std::string& value);
// Stores value index `v` of option `o`.
void set_option(data::SettingsBlock& s, const OptionInfo& o, size_t v);

// "lCtrl-F" -> {0x1D, 0x21, 0, 0}; "none" or "" -> all 0. Key names are those key_name
// writes (names match regardless of case when that is unambiguous) or "#" + two hex digits.
struct KeysResult {
    bool ok = false;
    data::KeySequence keys{};
    std::string error;
};
KeysResult parse_key_sequence(const std::string& text, uint8_t limit);
std::string key_sequence_text(const data::KeySequence& k);  // "(none)" when empty

// Key codes a hot key can hold: make codes 0x01..0x7F, right Ctrl, right Alt.
bool hotkey_code(uint8_t code);

}  // namespace vesktool
