// The panel engine: one record type for the menu bar, pull-downs, dialogs, value lists and
// value grids; opening, closing, selection, activation and value fields.
#pragma once
#include <stdint.h>

#include "ui/events.h"
#include "ui/screen.h"

namespace ui {

using ItemHandler = void (*)(Panel* panel, PanelItem* item, uint16_t key);
using PanelCallback = void (*)(Panel* panel);

namespace item_flag {
constexpr uint8_t CHILD = 0x80;      // opens a child panel instead of calling a handler
constexpr uint8_t ON_PRESS = 0x20;   // button acting at once on a mouse press
constexpr uint8_t PRESSED = 0x10;
constexpr uint8_t BUTTON = 0x08;
constexpr uint8_t VARIANT = 0x04;
constexpr uint8_t SELECTED = 0x02;
constexpr uint8_t DISABLED = 0x01;
}  // namespace item_flag

namespace panel_flag {
constexpr uint8_t OPEN = 0x80;
constexpr uint8_t VALUE_LIST = 0x40;
constexpr uint8_t FOREIGN_WINDOW = 0x20;  // with WINDOW: items inside someone else's window
constexpr uint8_t CALLBACKS = 0x10;
constexpr uint8_t NO_PULL = 0x08;         // opening a child keeps this panel out of pulled-down mode
constexpr uint8_t WINDOW = 0x04;
constexpr uint8_t PULLED_DOWN = 0x02;
constexpr uint8_t KEYS = 0x01;
constexpr uint8_t DIALOG = WINDOW | KEYS;
constexpr uint8_t PULL_DOWN = NO_PULL | WINDOW | KEYS;
constexpr uint8_t VALUE_GRID = CALLBACKS | NO_PULL | WINDOW | KEYS;
}  // namespace panel_flag

// Markup inside item texts: '&' hot letter, '~' highlight toggle, "~~" value field.
constexpr char HOT = '&';
constexpr char TOGGLE = '~';

struct PanelItem {
    uint8_t flags;
    ItemHandler handler;  // without CHILD
    Panel* child;         // with CHILD
    uint16_t key;         // selects and activates the item; 0 = none
    uint8_t col, row;     // relative to the window's frame corner (the screen without window)
    char* text;           // mutable: value fields are written into it
};

// A key-list entry; a list ends with a null handler.
struct KeyEntry {
    EventHandler handler;
    uint16_t key;
};

struct Panel {
    // With CALLBACKS. A value list has the toggle routine as before_open.
    PanelCallback after_open, before_open, on_close;
    uint8_t current;      // current item (the result once closed); a value list: value count
    uint8_t flags;
    const KeyEntry* keys;
    PanelItem* items;
    uint8_t item_count;
    WindowDef* window;    // with WINDOW
    // Value lists: the byte variable and its value strings. Value grids may store the
    // chosen index into `variable` too.
    uint8_t* variable;
    const char* const* values;
    uint8_t saved_index;  // value grids: the index at opening, for cancel
    uint16_t help_id = 0; // the panel's number in help records (data::PanelId); 0 = none
};

// Called at the start of every redraw and after every close; do_nothing normally.
extern PanelCallback redraw_hook;
// The panel whose item is opening a child (the value list's and grid's parent).
extern Panel* opener;

void open_panel(Panel* p);
// Opens without raise_level: the menu bar, the one panel below all others.
void open_root_panel(Panel* p);
void close_panel(Panel* p);
void activate_current(Panel* p, uint16_t key);
void open_current_child(Panel* p);
void prev_item(Panel* p);
void next_item(Panel* p);
void grid_left(Panel* p);
void grid_right(Panel* p);
void grid_up(Panel* p);
void grid_down(Panel* p);
void cancel_grid(Panel* p);
void redraw_panel(Panel* p);
void draw_items(Panel* p);
void normalise_index(Panel* p);
void refresh_value_fields(Panel* pull_down);
void refresh_grid_fields(Panel* pull_down);
void write_value(Panel* parent, const char* value);
void do_nothing_panel(Panel*);
void do_nothing_item(Panel*, PanelItem*, uint16_t);
void do_nothing_event(Panel*, const Event&, EventRecord*);

// Engine routines used as data.
void value_list_toggle(Panel* list);  // before_open of value lists
void grid_save_index(Panel* grid);    // after_open of value grids
void grid_on_close(Panel* grid);      // on_close of value grids
void close_item(Panel* p, PanelItem* item, uint16_t key);  // item handler that closes

// A value list: toggle routine, byte variable, value count, value strings.
constexpr Panel value_list(PanelCallback toggle, uint8_t* variable, uint8_t count, const char* const* values) {
    return Panel{nullptr, toggle, nullptr, count, panel_flag::VALUE_LIST | panel_flag::CALLBACKS, nullptr,
                 nullptr, 0, nullptr, variable, values, 0};
}

// Key-list handlers shared by the standard key lists.
void key_prev(Panel* p, const Event& ev, EventRecord* rec);
void key_next(Panel* p, const Event& ev, EventRecord* rec);
void key_activate(Panel* p, const Event& ev, EventRecord* rec);
void key_open_child(Panel* p, const Event& ev, EventRecord* rec);
void key_close(Panel* p, const Event& ev, EventRecord* rec);
void key_grid_left(Panel* p, const Event& ev, EventRecord* rec);
void key_grid_right(Panel* p, const Event& ev, EventRecord* rec);
void key_grid_up(Panel* p, const Event& ev, EventRecord* rec);
void key_grid_down(Panel* p, const Event& ev, EventRecord* rec);
void key_cancel_grid(Panel* p, const Event& ev, EventRecord* rec);

// Registers each entry of a key list for the panel (scope 1).
void register_panel_keys(const KeyEntry* keys, Panel* p);

extern const KeyEntry keys_menu_bar[];
extern const KeyEntry keys_pull_down[];
extern const KeyEntry keys_dialog[];
extern const KeyEntry keys_value_grid[];

// Visible length of an item text (without '~' and '&').
uint8_t visible_length(const char* text);
// Screen origin of a panel's items: its window corner, or (0, 0).
void panel_origin(const Panel* p, uint8_t& col, uint8_t& row);

}  // namespace ui
