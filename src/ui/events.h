// The event dispatcher: event records in a fixed pool, one poll of mouse and keyboard per
// call, phased eligibility by panel level.
#pragma once
#include <stdint.h>

namespace ui {

struct Panel;
struct PanelItem;
struct EventRecord;

namespace key {
constexpr uint16_t NONE = 0xFFFF;   // no key; also the key code of a mouse press
constexpr uint16_t ANY = 0xAAAA;    // record wildcard
constexpr uint16_t UNPRODUCIBLE = 0xFFFE;
constexpr uint16_t ENTER = 0x1C0D, ESC = 0x011B, TAB = 0x0F09, SHIFT_TAB = 0x0F00;
constexpr uint16_t BACKSPACE = 0x0E08, SPACE = 0x3920;
constexpr uint16_t UP = 0x4800, DOWN = 0x5000, LEFT = 0x4B00, RIGHT = 0x4D00;
constexpr uint16_t CTRL_LEFT = 0x7300, CTRL_RIGHT = 0x7400, HOME = 0x4700, END = 0x4F00;
constexpr uint16_t PGUP = 0x4900, PGDN = 0x5100, CTRL_PGUP = 0x8400, CTRL_PGDN = 0x7600;
constexpr uint16_t INS = 0x5200, DEL = 0x5300, F1 = 0x3B00, F9 = 0x4300, F10 = 0x4400;
constexpr uint16_t F2 = 0x3C00, F3 = 0x3D00, F4 = 0x3E00, F5 = 0x3F00, F6 = 0x4000, F7 = 0x4100, F8 = 0x4200;
// Keypad arrows with Shift held (and NumLock off) arrive with their digit.
constexpr uint16_t PAD_UP = 0x4838, PAD_DOWN = 0x5032, PAD_LEFT = 0x4B34, PAD_RIGHT = 0x4D36;
constexpr uint16_t GRAY_MINUS = 0x4A2D, GRAY_PLUS = 0x4E2B;
constexpr uint16_t CTRL_F2 = 0x5F00, CTRL_T = 0x1414, ALT_T = 0x1400;
constexpr uint16_t ALT_D = 0x2000, ALT_F = 0x2100, ALT_K = 0x2500, ALT_O = 0x1800;
constexpr uint16_t ALT_S = 0x1F00, ALT_H = 0x2300, ALT_X = 0x2D00, ALT_N = 0x3100, ALT_L = 0x2600;
// A letter key as records hold it: scan code and upper-case character.
constexpr uint16_t letter(uint8_t scan, char upper) { return uint16_t(scan << 8 | uint8_t(upper)); }
// A key as read, in the form records are matched in: a Latin lower-case letter in upper case.
constexpr uint16_t upper(uint16_t k) {
    uint8_t c = uint8_t(k);
    return c >= 'a' && c <= 'z' ? uint16_t(k - 0x20) : k;
}
}  // namespace key

// What one poll delivered: the key as read (NONE for a press) and the mouse.
struct Event {
    uint16_t key;
    uint8_t buttons;
    uint8_t col, row;
};

using EventHandler = void (*)(Panel* panel, const Event& ev, EventRecord* rec);

namespace scope {
constexpr uint8_t GLOBAL = 0x00;
constexpr uint8_t PANEL = 0x01;
}  // namespace scope

// One record; the list order is the order of the pool slots.
struct EventRecord {
    uint16_t key;                      // 0 = none, key::ANY = any key
    uint8_t left, top, right, bottom;  // mouse area, exclusive right/bottom; 0,0 = none
    EventHandler handler;
    uint8_t item_number;               // 1-based item index, 1 for window areas, else 0
    uint8_t scope;                     // 0 global; bit 0 panel; bits 6..1 levels above it
    Panel* panel;
    PanelItem* item;
};

// The open font selector with its operations column and the menu bar take about 110
// records; a file selector or editor opened from there runs on a private list behind them.
constexpr uint8_t EVENT_POOL_SIZE = 160;

void reset_events();
// Appends a record; nullptr when the pool is full (nothing is written then).
EventRecord* register_event(uint16_t key, EventHandler h, uint8_t left, uint8_t top,
                            uint8_t right, uint8_t bottom, Panel* panel);
EventRecord* register_key(uint16_t key, EventHandler h, Panel* panel);
EventRecord* register_area(EventHandler h, uint8_t left, uint8_t top, uint8_t right,
                           uint8_t bottom, Panel* panel);
void remove_event(EventRecord* rec);
// Removes every record of the active list that belongs to the panel.
void remove_panel_events(const Panel* panel);

// The active list: records from the saved head on. A modal loop saves the head, starting a
// private list with copies of the global keys (scope 0, no panel) whose codes are in `keeps`
// (a list ended by 0; key::ANY keeps every one; null keeps none), and restores it
// afterwards, which also drops what it left behind and calls the panel engine's redraw
// hook for the panels now on top.
uint8_t save_event_list(const uint16_t* keeps = nullptr);
void restore_event_list(uint8_t saved);
uint8_t event_count();       // records in the active list
EventRecord* event_at(uint8_t i);  // i-th record of the active list

void raise_level();
void lower_level();
uint8_t top_level_bit();
// The panel of the first record whose scope without bit 7 is 1 (the top panel).
Panel* topmost_panel();
// An open panel with this help number among all records, those of the lists that modal
// loops put aside included; nullptr when none.
Panel* find_open_panel(uint16_t help_id);

// One poll and at most one handler call.
void dispatch_once();
// A key handed to the dispatcher from interrupt level (the HotKey Editor's capture): a poll
// that finds no key waiting in the BIOS takes it, once. One key is kept; a later post
// replaces one not yet taken. clear_posted_key drops it.
void post_key(uint16_t key);
void clear_posted_key();
// Reads and discards every waiting key, unless switched off: a macro replay switches it off
// so that the replayed keys are not discarded before each handler call.
void flush_keyboard();
void set_keyboard_flush(bool on);
// Asked by a handler: offer the same event again from the start of the list.
void reoffer_event();
// Asked by a handler: run `step` once the dispatch is over (the selectors complete a click
// gesture there). One step is kept; it counts only for the dispatch in which it was asked.
void after_dispatch(void (*step)());
// One turn of every event loop: `dispatch_once`, then the step its handler asked for.
void dispatch_step();

// Mouse in text cells.
void reset_mouse();
struct MouseCells {
    uint8_t buttons, col, row;
};
MouseCells read_mouse();
void set_mouse_position(uint8_t col, uint8_t row);

}  // namespace ui
