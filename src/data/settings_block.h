// The settings block: option bytes, global hot keys, DOS tables, Default Keyboard, marks.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "data/shipped_layouts.h"

namespace data {

// Values of the option bytes. Scroll Windows, Follow Mode and IntTrace list ON before OFF in
// their menus and store the position in that list, so 0 means ON for them.
namespace option {
constexpr uint8_t OFF = 0;
constexpr uint8_t ON = 1;
constexpr uint8_t ON_FIRST_ON = 0;
constexpr uint8_t ON_FIRST_OFF = 1;
constexpr uint8_t NUMLOCK_LEAVE = 0;
constexpr uint8_t NUMLOCK_ON = 1;
constexpr uint8_t NUMLOCK_OFF = 2;
constexpr uint8_t SCREEN_EGA = 0;
constexpr uint8_t SCREEN_VGA = 1;
constexpr uint8_t STARTUP_ENVIRONMENT = 0;
constexpr uint8_t STARTUP_COMMAND_LINE = 1;
constexpr uint8_t RELEASE_INFO_DELETE = 0;
constexpr uint8_t RELEASE_INFO_LEAVE = 1;
}  // namespace option

// Up to four key codes in press order, unused positions 0; all zero = no hot key.
struct KeySequence {
    uint8_t keys[4];
};

// Order of the global hot keys in the block (and in the resident module).
enum class GlobalHotKey : uint8_t {
    SelectFont,
    NoFontRussian,
    EnableDisable,
    ToggleAutoInsert,
    FixKeyboardMode,
};
constexpr size_t GLOBAL_HOTKEY_COUNT = 5;

// DOS country-table layout (size word, then the table) followed by the built-in copy that
// Restore Default goes back to.
struct UpcaseTable {
    uint16_t size;           // 0x0080
    uint8_t table[0x80];     // upper-case form of codes 0x80..0xFF
    uint8_t defaults[0x80];
} __attribute__((packed));

struct SortTable {
    uint16_t size;           // 0x0100
    uint8_t table[0x100];    // sort weight of codes 0x00..0xFF
    uint8_t defaults[0x100];
} __attribute__((packed));

struct SettingsBlock {
    uint8_t unread_option;        // always 1; nothing acts on it
    uint8_t auto_insert;          // OFF / ON
    uint8_t numlock_state;        // NUMLOCK_LEAVE / _ON / _OFF
    uint8_t fastkey;              // bit 0: OFF / ON
    uint8_t repeat_rate;          // typematic rate code 0..31 (0 = 30.0/s)
    uint8_t delay_value;          // typematic delay code 0..3 (0 = 250 ms)
    uint8_t help_on;              // OFF / ON
    uint16_t placement;           // memory placement choices
    uint8_t graphics_support;     // OFF / ON; shown only
    uint8_t auto_about;           // OFF / ON
    uint8_t current_layout;       // keyboard selector cursor (layout count = New entry)
    uint8_t current_font;         // font selector cursor (font count = New entry)
    uint8_t scroll_windows;       // ON_FIRST_ON / ON_FIRST_OFF
    uint8_t follow_mode;          // ON_FIRST_ON / ON_FIRST_OFF
    uint8_t screen_mode;          // SCREEN_EGA / SCREEN_VGA
    uint8_t startup;              // STARTUP_ENVIRONMENT / STARTUP_COMMAND_LINE
    uint8_t int_trace;            // ON_FIRST_ON / ON_FIRST_OFF
    uint8_t release_info;         // RELEASE_INFO_DELETE / RELEASE_INFO_LEAVE
    uint8_t tsr_data_in_hma;      // OFF / ON; shown only
    KeySequence global_hotkeys[GLOBAL_HOTKEY_COUNT];  // indexed by GlobalHotKey
    UpcaseTable upcase;
    SortTable sort;
    ObjectName default_keyboard_name;  // "Default Keyboard"
    LayoutBody default_keyboard;
    uint8_t char_marks[32];       // code k: byte k / 8, bit 7 - k % 8

    constexpr KeySequence& hotkey(GlobalHotKey which) { return global_hotkeys[size_t(which)]; }
    constexpr const KeySequence& hotkey(GlobalHotKey which) const {
        return global_hotkeys[size_t(which)];
    }
} __attribute__((packed));

static_assert(sizeof(UpcaseTable) == 2 + 2 * 0x80);
static_assert(sizeof(SortTable) == 2 + 2 * 0x100);
static_assert(sizeof(SettingsBlock) == 966);
static_assert(offsetof(SettingsBlock, unread_option) == 0);
static_assert(offsetof(SettingsBlock, auto_insert) == 1);
static_assert(offsetof(SettingsBlock, numlock_state) == 2);
static_assert(offsetof(SettingsBlock, fastkey) == 3);
static_assert(offsetof(SettingsBlock, repeat_rate) == 4);
static_assert(offsetof(SettingsBlock, delay_value) == 5);
static_assert(offsetof(SettingsBlock, help_on) == 6);
static_assert(offsetof(SettingsBlock, placement) == 7);
static_assert(offsetof(SettingsBlock, graphics_support) == 9);
static_assert(offsetof(SettingsBlock, auto_about) == 10);
static_assert(offsetof(SettingsBlock, current_layout) == 11);
static_assert(offsetof(SettingsBlock, current_font) == 12);
static_assert(offsetof(SettingsBlock, scroll_windows) == 13);
static_assert(offsetof(SettingsBlock, follow_mode) == 14);
static_assert(offsetof(SettingsBlock, screen_mode) == 15);
static_assert(offsetof(SettingsBlock, startup) == 16);
static_assert(offsetof(SettingsBlock, int_trace) == 17);
static_assert(offsetof(SettingsBlock, release_info) == 18);
static_assert(offsetof(SettingsBlock, tsr_data_in_hma) == 19);
static_assert(offsetof(SettingsBlock, global_hotkeys) == 20);
static_assert(offsetof(SettingsBlock, upcase) == 40);
static_assert(offsetof(SettingsBlock, upcase) + offsetof(UpcaseTable, table) == 42);
static_assert(offsetof(SettingsBlock, upcase) + offsetof(UpcaseTable, defaults) == 170);
static_assert(offsetof(SettingsBlock, sort) == 298);
static_assert(offsetof(SettingsBlock, sort) + offsetof(SortTable, table) == 300);
static_assert(offsetof(SettingsBlock, sort) + offsetof(SortTable, defaults) == 556);
static_assert(offsetof(SettingsBlock, default_keyboard_name) == 812);
static_assert(offsetof(SettingsBlock, default_keyboard) == 828);
static_assert(offsetof(SettingsBlock, char_marks) == 934);

// Built-in upper-case form of a code 0x80..0xFF: the Cyrillic lower-case letters and the
// letters with diacritics go to their capitals; everything else maps to itself.
constexpr uint8_t default_upcase(uint8_t code) {
    if (code >= 0xA0 && code <= 0xAF) return uint8_t(code - 0x20);
    if (code >= 0xE0 && code <= 0xEF) return uint8_t(code - 0x50);
    if (code == 0xF1 || code == 0xF7 || code == 0xF9) return uint8_t(code - 1);
    return code;
}

// Built-in sort weight: lower-case letters (Latin and Cyrillic) sort with their capitals.
constexpr uint8_t default_sort_weight(uint8_t code) {
    if (code >= 0x61 && code <= 0x7A) return uint8_t(code - 0x20);
    if (code >= 0xA0 && code <= 0xAF) return uint8_t(code - 0x20);
    if (code >= 0xE0 && code <= 0xEF) return uint8_t(code - 0x50);
    if (code == 0xF1 || code == 0xF3 || code == 0xF5 || code == 0xF7) return uint8_t(code - 1);
    return code;
}

// The settings as shipped in the program file.
constexpr SettingsBlock default_settings() {
    using namespace option;
    constexpr uint8_t KEY_ESC = 0x01, KEY_F = 0x21, KEY_V = 0x2F;
    constexpr uint8_t KEY_LCTRL = 0x1D, KEY_LSHIFT = 0x2A;

    SettingsBlock s{};
    s.unread_option = 1;
    s.auto_insert = ON;
    s.numlock_state = NUMLOCK_OFF;
    s.fastkey = ON;
    s.repeat_rate = 0;
    s.delay_value = 0;
    s.help_on = OFF;
    s.placement = 0;
    s.graphics_support = ON;
    s.auto_about = OFF;
    s.current_layout = 1;
    s.current_font = 3;
    s.scroll_windows = ON_FIRST_ON;
    s.follow_mode = ON_FIRST_ON;
    s.screen_mode = SCREEN_VGA;
    s.startup = STARTUP_ENVIRONMENT;
    s.int_trace = ON_FIRST_ON;
    s.release_info = RELEASE_INFO_LEAVE;
    s.tsr_data_in_hma = OFF;

    s.hotkey(GlobalHotKey::SelectFont) = {{KEY_LCTRL, KEY_F, 0, 0}};
    s.hotkey(GlobalHotKey::NoFontRussian) = {{0, 0, 0, 0}};
    s.hotkey(GlobalHotKey::EnableDisable) = {{KEY_LSHIFT, KEY_ESC, 0, 0}};
    s.hotkey(GlobalHotKey::ToggleAutoInsert) = {{KEY_LCTRL, KEY_V, 0, 0}};
    s.hotkey(GlobalHotKey::FixKeyboardMode) = {{0, 0, 0, 0}};

    s.upcase.size = sizeof s.upcase.table;
    for (unsigned i = 0; i < sizeof s.upcase.table; ++i) {
        s.upcase.table[i] = s.upcase.defaults[i] = default_upcase(uint8_t(0x80 + i));
    }
    s.sort.size = sizeof s.sort.table;
    for (unsigned i = 0; i < sizeof s.sort.table; ++i) {
        s.sort.table[i] = s.sort.defaults[i] = default_sort_weight(uint8_t(i));
    }

    s.default_keyboard_name = default_keyboard_name;
    s.default_keyboard = default_keyboard_body;
    for (uint8_t& m : s.char_marks) m = 0;
    return s;
}

// The live block, placed in its own section so that the program-file writer can locate it in
// the image and Save Changes can write it back.
extern SettingsBlock settings_block;

}  // namespace data
