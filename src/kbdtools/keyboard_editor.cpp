// Keyboard Editor: the screen slides left so the selector's keyboard picture stands at the
// left edge, the ASCII Table comes in at column 45 and the control window takes the State
// Window box's place. Every change goes straight into the layout object.
#include "kbdtools/keyboard_editor.h"

#include "data/panel_ids.h"
#include "data/settings_block.h"
#include "fonttools/font_test.h"
#include "kbdtools/current_layout.h"
#include "kbdtools/help_switch_guard.h"
#include "kbdtools/layout_edit.h"
#include "kbdtools/state_window.h"
#include "platform/bios_data.h"
#include "selectors/ascii_table.h"
#include "selectors/char_marks.h"
#include "selectors/keyboard_picture.h"
#include "selectors/objects.h"
#include "selectors/selector.h"
#include "ui/dialog.h"

namespace kbdtools {

using namespace ui;
using data::settings_block;
using selectors::current_char;
using selectors::shifted_half;
using ui::item_flag::BUTTON;

uint8_t current_key = selectors::NO_KEY;

namespace {

constexpr uint8_t PICTURE_COL = 0, PICTURE_ROW = 4, TABLE_COL = 45;
// The table's characters in screen columns 47, 49, .. 77, each with the cell on its left.
constexpr uint8_t TABLE_LEFT = TABLE_COL + 1, TABLE_TOP = 4, TABLE_RIGHT = TABLE_LEFT + 32;
// Picture rows: the keys of row r start at this column; row 4 has a Shift cap each side.
constexpr uint8_t ROW_START_COL[PICTURE_ROWS] = {0, 5, 6, 7};
constexpr uint8_t RIGHT_SHIFT_COL = 37, RIGHT_SHIFT_END = 45;
constexpr uint16_t PAD_UP = 0x4838, PAD_DOWN = 0x5032, PAD_LEFT = 0x4B34, PAD_RIGHT = 0x4D36;

uint8_t entry_copy[lib::LAYOUT_BODY];
uint8_t body[lib::LAYOUT_BODY];

bool scrolling() { return settings_block.scroll_windows == data::option::ON_FIRST_ON; }
bool following() { return settings_block.follow_mode == data::option::ON_FIRST_ON; }
uint8_t shown() { return shifted_half ? lib::LAYOUT_HALF : 0; }
uint8_t& key_char(uint8_t half) { return body[half + key_position(current_key)]; }

void refresh() {
    read_current_layout(body);
    if (following()) current_char = key_char(shown());
    selectors::draw_keyboard_picture(PICTURE_COL, PICTURE_ROW, current_key);
    selectors::draw_ascii_table(TABLE_COL);
}

void change(void (*edit)()) {
    read_current_layout(body);
    edit();
    write_current_layout(body);
    refresh();
}

void assign() {
    change([] { key_char(shown()) = current_char; });
}

void set_shift_look();

void default_item(Panel*, PanelItem*, uint16_t) {
    change([] {
        for (uint8_t i = 0; i < lib::LAYOUT_BODY; ++i) body[i] = settings_block.default_keyboard.bytes[i];
    });
}
void blank_item(Panel*, PanelItem*, uint16_t) { change([] { blank_layout(body, state_settings); }); }
void swap_item(Panel*, PanelItem*, uint16_t) { change([] { swap_halves(body, current_key); }); }
void undo_item(Panel*, PanelItem*, uint16_t) {
    change([] {
        for (uint8_t i = 0; i < lib::LAYOUT_BODY; ++i) body[i] = entry_copy[i];
    });
}
void chcase_item(Panel*, PanelItem*, uint16_t) {
    change([] { key_char(uint8_t(lib::LAYOUT_HALF - shown())) = changed_case(key_char(shown()), settings_block.upcase.table); });
}
// The Font Test types through the current layout in the current font.
void test_item(Panel*, PanelItem*, uint16_t) { fonttools::open_font_test(); }
void shift_item(Panel* p, PanelItem*, uint16_t) {
    shifted_half = !shifted_half;
    set_shift_look();
    draw_items(p);
    refresh();
}

void move_key(uint8_t to) {
    current_key = to;
    refresh();
}
void move_char(int8_t step) {
    current_char = uint8_t(current_char + step);
    assign();
}

bool shift_held() { return bda::read8(VESK_BDA_OFF(kbd_flags)) & 0x03; }

// An arrow moves the current key; with Shift held it moves the current character instead
// (the keypad arrows then come as digits) and puts it onto the key.
struct Arrow {
    uint16_t key, pad;
    int8_t step;
    uint8_t (*move)(uint8_t);
};
constexpr Arrow ARROWS[] = {
    {key::LEFT, PAD_LEFT, -1, key_left}, {key::RIGHT, PAD_RIGHT, 1, key_right},
    {key::UP, PAD_UP, -16, key_above},   {key::DOWN, PAD_DOWN, 16, key_below},
};

void key_arrow(Panel*, const Event& ev, EventRecord*) {
    for (const Arrow& a : ARROWS) {
        if (ev.key != a.key && ev.key != a.pad) continue;
        if (shift_held())
            move_char(a.step);
        else
            move_key(a.move(current_key));
        return;
    }
}

// A click on the picture: a character key becomes the current key, a Shift cap of row 4
// shows the other half.
void picture_area(Panel*, const Event& ev, EventRecord*) {
    uint8_t dy = uint8_t(ev.row - PICTURE_ROW);
    if (dy & 1) return;  // a shadow row
    uint8_t r = uint8_t(dy / 2);
    if (r >= PICTURE_ROWS) return;
    uint8_t first = ROW_START_COL[r];
    if (ev.col >= first) {
        uint8_t k = uint8_t(ROW_START[r] + (ev.col - first) / 3);
        if (k < ROW_START[r + 1]) {
            move_key(k);
            return;
        }
    }
    bool shift_cap = ev.col < first || (ev.col >= RIGHT_SHIFT_COL && ev.col < RIGHT_SHIFT_END);
    if (r == PICTURE_ROWS - 1 && shift_cap) shift_item(&keyboard_editor, nullptr, 0);
}

// A click on a character of the table: it becomes the current character and goes onto the
// current key.
void table_area(Panel*, const Event& ev, EventRecord*) {
    current_char = uint8_t((ev.row - TABLE_TOP) * 16 + (ev.col - TABLE_LEFT) / 2);
    assign();
}

// A line of the control window: the label, then the name between double quotes.
void name_line(uint8_t row, const char* label, uint8_t kind, uint8_t index) {
    constexpr uint8_t LABEL = 17;
    char line[LABEL + 3 + lib::NAME_SIZE + 1];
    uint8_t name[lib::NAME_SIZE];
    selectors::object_name(kind, index, name);
    char* out = line;
    for (uint8_t i = 0; i < LABEL; ++i) *out++ = label[i];
    *out++ = ' ';
    *out++ = '"';
    for (uint8_t c : name) *out++ = char(c);
    *out++ = '"';
    *out = 0;
    write_window_text(colour::INTERIOR, 2, row, line);
}

void draw_names() {
    name_line(1, "    Current font:", lib::KIND_FONT, *selectors::fonts.cursor);
    name_line(2, "Current keyboard:", lib::KIND_LAYOUT, *selectors::keyboards.cursor);
}

void after_open(Panel* p) {
    draw_names();
    selectors::draw_keyboard_picture(PICTURE_COL, PICTURE_ROW, current_key);
    register_area(picture_area, 0, PICTURE_ROW, RIGHT_SHIFT_END, uint8_t(PICTURE_ROW + 2 * PICTURE_ROWS), p);
    register_area(table_area, TABLE_LEFT, TABLE_TOP, TABLE_RIGHT, uint8_t(TABLE_TOP + 16), p);
}


char t_default[] = " &Default ", t_blank[] = " &Blank   ", t_swap[] = " Swap   ", t_undo[] = " &Undo    ";
char t_shift[] = " &Shift   ", t_test[] = " &Test    ", t_chcase[] = " &ChCase ", t_return[] = " &Return  ";

PanelItem items[] = {
    {BUTTON, default_item, nullptr, key::letter(0x20, 'D'), 2, 4, t_default},
    {BUTTON, blank_item, nullptr, key::letter(0x30, 'B'), 13, 4, t_blank},
    {BUTTON, swap_item, nullptr, key::TAB, 24, 4, t_swap},
    {BUTTON, undo_item, nullptr, key::letter(0x16, 'U'), 34, 4, t_undo},
    {BUTTON, shift_item, nullptr, key::letter(0x1F, 'S'), 2, 6, t_shift},
    {BUTTON, test_item, nullptr, key::letter(0x14, 'T'), 13, 6, t_test},
    {BUTTON, chcase_item, nullptr, key::letter(0x2E, 'C'), 24, 6, t_chcase},
    {BUTTON, close_item, nullptr, key::letter(0x13, 'R'), 34, 6, t_return},
};

void set_shift_look() {
    PanelItem& it = items[KE_SHIFT];
    it.flags = uint8_t(shifted_half ? it.flags | item_flag::PRESSED : it.flags & ~item_flag::PRESSED);
}

constinit const KeyEntry editor_keys[] = {
    {key_arrow, key::LEFT}, {key_arrow, key::RIGHT}, {key_arrow, key::UP},   {key_arrow, key::DOWN},
    {key_arrow, PAD_LEFT},  {key_arrow, PAD_RIGHT},  {key_arrow, PAD_UP},    {key_arrow, PAD_DOWN},
    {key_close, key::ESC},  {do_nothing_event, key::ANY}, {nullptr, 0},
};

WindowDef control_window = {&frame_solid, 0, 14, 45, 7, " Keyboard Editor "};
WindowDef table_window = {&frame_double, 0, 2, 35, 19, " ASCII Table "};

}  // namespace

Panel keyboard_editor = {after_open, do_nothing_panel, do_nothing_panel, 0,
                         panel_flag::CALLBACKS | panel_flag::DIALOG, editor_keys, items, 8,
                         &control_window, nullptr, nullptr, 0, data::KEYBOARD_EDITOR};

void overlaid::open_keyboard_editor() {
    load_layout_settings();  // Blank keeps this layout's settings
    current_key = 0;
    read_current_layout(body);
    if (following()) current_char = key_char(shown());
    for (uint8_t i = 0; i < lib::LAYOUT_BODY; ++i) entry_copy[i] = body[i];
    // The ASCII Table is drawn into the scratch image at column 0 over the desktop; the
    // slide brings it to 45.
    fill_slide_image();
    draw_into_scratch(true);
    if (open_window(table_window)) {
        drop_window();
        selectors::draw_ascii_table(0);
    }
    draw_into_scratch(false);
    slide_in(scrolling());
    set_shift_look();
    {
        // Alone, but with the global keys (help, macros, Save Changes, the font tests).
        FontOnlyHelpSwitch help_switch;
        run_modal(&keyboard_editor, KEEP_ALL);
    }
    // Closed (or, with no room for its window, never opened): the picture without a
    // current key goes back to the selector's place.
    current_key = selectors::NO_KEY;
    selectors::draw_keyboard_picture(PICTURE_COL, PICTURE_ROW, current_key);
    slide_out(scrolling());
}

}  // namespace kbdtools
