// Byte layout of the resident block: module header, state fields, appended records.
// Shared by the resident module, the image builder and the transient program's calls.
#pragma once
#include <stddef.h>
#include <stdint.h>

namespace res {

// The installation check: INT 10h with AX = CHECK_AX, BX = 0 answers BX = resident segment.
constexpr uint16_t CHECK_AX = 0x5665;

// The MCB name field of the block holds the signature; the module's code follows it at
// offset 0 of the resident segment (the paragraph behind the MCB).
constexpr uint8_t SIGNATURE[8] = {'<', '<', 'V', 'e', 's', 'k', '>', '>'};
constexpr uint16_t SIGNATURE_SIZE = 8;
constexpr uint16_t MCB_NAME_OFFSET = 8;

// Module header: near jumps at fixed offsets. Offset 0 is the video hook (the INT 10h
// vector is resident segment:0000); the four operations are entered by far call and
// return (RETF) with the flags they produced.
enum class Entry : uint16_t {
    video_hook = 0,
    keyboard_hook = 3,
    QueryDriverOff = 6,
    ToggleDriver = 9,
    RefreshLeds = 12,
    ReloadFont = 15,
};
constexpr uint16_t STAMP_OFFSET = 18;   // 32-bit build stamp
constexpr uint16_t STATE_OFFSET = 22;   // ResidentState

enum class DriverState : uint8_t { Disabled = 0, Enabled = 1, Detached = 2 };
enum class DisplayClass : uint8_t { text = 0, graphics = 1 };
enum class LedSubstitution : uint8_t { idle = 0, armed = 1 };

// LED operations of a layout record and of `led_operation` (the x86 opcodes OR and AND
// with a memory byte, which is how the values read).
constexpr uint8_t LED_SET_BITS = 0x0F;
constexpr uint8_t LED_CLEAR_BITS = 0x27;

constexpr uint16_t INDICATOR_CELLS = 7;

// The state fields. Near pointers are offsets in the resident segment.
struct ResidentState {
    uint32_t previous_video_handler;      // installer
    uint32_t previous_keyboard_handler;   // installer
    uint8_t driver_state;                 // DriverState, starts Disabled
    uint8_t answers_check;                // on
    uint8_t hook_guard;                   // off
    uint8_t keyboard_part_present;        // on; builder clears it without layouts
    uint16_t font_list;                   // builder
    uint8_t font_choice;                  // 0
    uint8_t display_class;                // DisplayClass, text
    uint8_t remembered_border;            // 0
    uint16_t indicator_save[INDICATOR_CELLS];  // cells hidden by the indicator
    uint16_t layout_list;                 // builder
    uint16_t current_slot;                // builder
    uint16_t global_hot_keys;             // builder
    uint16_t sequence_base;               // builder
    uint16_t sequence_end;                // builder
    uint8_t hold_key;                     // 0
    uint16_t return_slot;
    uint8_t last_make_event;              // 1 (New)
    uint8_t previous_scan_byte;           // 0
    uint8_t led_operation;                // LED_CLEAR_BITS
    uint8_t led_mask;                     // 0xFF: no effect
    uint8_t led_refresh_pending;          // off
    uint8_t led_substitution;             // LedSubstitution, idle
    uint8_t led_saved_shift;              // the true shift byte while armed
    uint8_t led_bypass;                   // off
    uint8_t auto_insert;                  // builder
    uint8_t transliteration;              // off
    uint16_t sound_timing[6];             // installer: click on/off, sounds 1-3 on/off
    uint16_t sequence_buffer;             // builder: the 4-byte sequence buffer
    uint16_t hold_buffer;                 // builder: the 4-byte hold buffer behind it
} __attribute__((packed));

static_assert(offsetof(ResidentState, previous_video_handler) == 0);
static_assert(offsetof(ResidentState, previous_keyboard_handler) == 4);
static_assert(offsetof(ResidentState, driver_state) == 8);
static_assert(offsetof(ResidentState, answers_check) == 9);
static_assert(offsetof(ResidentState, hook_guard) == 10);
static_assert(offsetof(ResidentState, keyboard_part_present) == 11);
static_assert(offsetof(ResidentState, font_list) == 12);
static_assert(offsetof(ResidentState, indicator_save) == 17);
static_assert(offsetof(ResidentState, layout_list) == 31);
static_assert(offsetof(ResidentState, led_bypass) == 51);  // entry.asm: res_hand_to_bios
static_assert(offsetof(ResidentState, sound_timing) == 54);
static_assert(sizeof(ResidentState) == 70);

// The start values of the module as stored.
constexpr ResidentState initial_state() {
    ResidentState s{};
    s.driver_state = uint8_t(DriverState::Disabled);
    s.answers_check = 1;
    s.keyboard_part_present = 1;
    s.display_class = uint8_t(DisplayClass::text);
    s.last_make_event = 1;
    s.led_operation = LED_CLEAR_BITS;
    s.led_mask = 0xFF;
    return s;
}

// Appended data.
constexpr uint16_t KEY_SEQUENCE = 4;
constexpr uint16_t GLOBAL_HOT_KEYS_SIZE = 5 * KEY_SEQUENCE;
constexpr uint16_t BUFFERS_SIZE = 1 + 2 * KEY_SEQUENCE;  // guard, sequence, hold

// Layout record: 15 bytes from the layout settings, the back link and the table pointer.
struct LayoutRecord {
    uint8_t hot_key[KEY_SEQUENCE];
    uint8_t condition;
    uint8_t text[3];
    uint8_t position;      // bit 0 right, bit 1 bottom
    uint8_t border_flag;
    uint8_t click_flag;
    uint8_t border_colour;
    uint8_t sound;
    uint8_t led_operation;
    uint8_t led_mask;
    uint16_t back_link;    // slot address
    uint32_t table;        // far pointer, 0 = blank layout
} __attribute__((packed));
static_assert(sizeof(LayoutRecord) == 21);
static_assert(offsetof(LayoutRecord, condition) == 4 && offsetof(LayoutRecord, text) == 5);
static_assert(offsetof(LayoutRecord, position) == 8 && offsetof(LayoutRecord, border_colour) == 11);
static_assert(offsetof(LayoutRecord, led_mask) == 14 && offsetof(LayoutRecord, back_link) == 15);
static_assert(offsetof(LayoutRecord, table) == 17);
constexpr uint16_t LAYOUT_RECORD_SETTINGS = 15;

constexpr uint16_t TABLE_CHARS = 94;   // ASCII 0x21..0x7E, then case pairs, then 0

struct FontEntry {
    uint32_t glyphs;   // far pointer to 256 x height bytes
    uint8_t height;
} __attribute__((packed));
static_assert(sizeof(FontEntry) == 5);

}  // namespace res
