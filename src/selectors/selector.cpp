// The selectors' panels: the list with its window and the right-hand window, the operations
// column, the keys and mouse areas, focus and redrawing.
#include "selectors/selector.h"

#include "data/panel_ids.h"
#include "data/settings_block.h"
#include "library/format.h"
#include "library/store.h"
#include "platform/bios_data.h"
#include "selectors/ascii_table.h"
#include "selectors/char_marks.h"
#include "selectors/font_block.h"
#include "selectors/keyboard_picture.h"
#include "selectors/objects.h"
#include "selectors/parts.h"
#include "selectors/tool_links.h"
#include "ui/dialog.h"

namespace selectors {

using namespace ui;
using data::settings_block;

namespace {

// The click post: the entry that was current when a click landed in a list's name area.
uint8_t click_post;

// Screen geometry of the list window (column 0, row 2) and its parts.
constexpr uint8_t LIST_TOP = 3, LIST_BOTTOM = 22, LINE_COL = 19, OPS_COL = 20, SIZE_ROW = 21;
constexpr uint8_t STATE_BOX_ROW = 14;
// The selector lists and their right-hand windows use the alternate title, frame, interior
// and shadow colours.
constexpr uint8_t LIST_PALETTE = 35;

void list_before_open(Panel* p);
void list_after_open(Panel* p);
void list_on_close(Panel* p);
void ops_before_open(Panel* p);
void ops_after_open(Panel* p);
void ops_on_close(Panel* p);
void key_arrow(Panel* p, const Event& ev, EventRecord*);
void key_op(Panel* p, const Event& ev, EventRecord*) { perform_key(selector_of(p), ev.key); }
void key_insert(Panel* p, const Event&, EventRecord*) { mark_action(selector_of(p), true, false); }
void key_tab(Panel* p, const Event&, EventRecord*);
void key_font(Panel* p, const Event& ev, EventRecord*);
void key_close_selector(Panel* p, const Event&, EventRecord*) { close_selector(selector_of(p)); }

constexpr uint16_t CTRL_C = 0x2E03;

constinit const KeyEntry list_keys[] = {
    {key_arrow, key::UP},   {key_arrow, key::DOWN}, {key_arrow, key::LEFT}, {key_arrow, key::RIGHT},
    {key_activate, key::ENTER}, {key_close, key::ESC},
    {key_op, KEY_E}, {key_op, KEY_D}, {key_op, KEY_R}, {key_op, KEY_C}, {key_op, KEY_S}, {key_op, KEY_P},
    {nullptr, 0},
};
constinit const KeyEntry ops_keys[] = {
    {key_arrow, key::UP},   {key_arrow, key::DOWN}, {key_arrow, key::LEFT}, {key_arrow, key::RIGHT},
    {key_activate, key::ENTER}, {key_close_selector, key::ESC},
    {nullptr, 0},
};
// Keys that act the same whichever pane has the focus.
constinit const KeyEntry common_keys[] = {
    {key_op, key::F2}, {key_op, key::F3}, {key_op, key::F4}, {key_op, key::F5}, {key_op, key::F6}, {key_op, key::F8},
    {key_insert, key::INS}, {key_tab, key::TAB},
    {key_arrow, key::PAD_UP}, {key_arrow, key::PAD_DOWN}, {key_arrow, key::PAD_LEFT}, {key_arrow, key::PAD_RIGHT},
    {key_font, key::SPACE}, {key_font, key::BACKSPACE}, {key_font, key::SHIFT_TAB},
    {key_font, key::PGUP}, {key_font, key::PGDN}, {key_font, CTRL_C},
    {nullptr, 0},
};

PanelItem keyboard_entries[LIST_ROWS], font_entries[LIST_ROWS];
char keyboard_texts[LIST_ROWS][ENTRY_TEXT], font_texts[LIST_ROWS][ENTRY_TEXT];

WindowDef keyboard_window = {&frame_double, 0, 2, 30, LIST_ROWS, " Select Keyboard "};
WindowDef font_window = {&frame_double, 0, 2, 30, LIST_ROWS, " Select Font "};
WindowDef keyboard_picture_window = {&frame_state, RIGHT_COL, 2, 46, 19, " Keyboard "};
WindowDef ascii_window = {&frame_double, RIGHT_COL, 2, 35, 19, " ASCII Table "};
WindowDef state_box = {&frame_state, RIGHT_COL, STATE_BOX_ROW, 46, 7, " State Window "};

constexpr uint8_t LIST_FLAGS = panel_flag::CALLBACKS | panel_flag::WINDOW | panel_flag::KEYS | panel_flag::NO_PULL;
constexpr uint8_t OPS_FLAGS = panel_flag::CALLBACKS | panel_flag::KEYS;

Panel keyboard_ops = {ops_after_open, ops_before_open, ops_on_close, 0, OPS_FLAGS, ops_keys,
                      keyboard_op_items, 7, nullptr, nullptr, nullptr, 0, data::KEYBOARD_SELECTOR};
Panel font_ops = {ops_after_open, ops_before_open, ops_on_close, 0, OPS_FLAGS, ops_keys,
                  font_op_items, 8, nullptr, nullptr, nullptr, 0, data::FONT_SELECTOR};

void entry_enter(Panel* p, PanelItem*, uint16_t);

void cell(uint8_t col, uint8_t row, uint8_t ch, uint8_t attr) { put_cell(geometry.offset(col, row), ch, attr); }

bool shift_held() { return bda::read8(VESK_BDA_OFF(kbd_flags)) & 0x03; }

// "Size:8x16": the current font's height below the operations column.
void draw_size() {
    char text[] = "Size:8x00";
    uint8_t h = uint8_t(font_object(*fonts.cursor).read16());
    text[7] = char('0' + h / 10 % 10);
    text[8] = char('0' + h % 10);
    uint8_t attr = colour_of(ui::colour::INTERIOR);
    for (uint8_t i = 0; text[i]; ++i) cell(uint8_t(OPS_COL + i), SIZE_ROW, uint8_t(text[i]), attr);
}

void draw_state_box() {
    // The box is part of the Keyboard window: drawn as a window and left on screen.
    if (!open_window(state_box)) return;
    drop_window();
    if (tool_links.state_box) tool_links.state_box();
}

// Everything but the list entries, which the panel engine draws.
void draw_parts(Selector& s) {
    update_ops(s);
    draw_items(s.ops);
    if (&s == &fonts) {
        draw_size();
        if (s.right_open) draw_ascii_table(RIGHT_COL);
    } else if (s.right_open) {
        draw_state_box();
    }
    show_current_font();  // the keyboard picture too
}

void move_cursor(Selector& s, uint8_t index) {
    s.list->current = *s.cursor = index;
    draw_items(s.list);
    draw_parts(s);
}

// Up and Down on the list: the engine skips the blank entries by offering the key again.
void list_step(Selector& s, bool up) {
    Panel* p = s.list;
    if (up)
        prev_item(p);
    else
        next_item(p);
    if (!(p->items[p->current].flags & item_flag::DISABLED)) move_cursor(s, p->current);
}

int8_t arrow_step(uint16_t k) {
    switch (k) {
        case key::UP: case key::PAD_UP: return -16;
        case key::DOWN: case key::PAD_DOWN: return 16;
        case key::LEFT: case key::PAD_LEFT: return -1;
        default: return 1;
    }
}

void key_arrow(Panel* p, const Event& ev, EventRecord*) {
    Selector& s = selector_of(p);
    int8_t step = arrow_step(ev.key);
    if (shift_held()) {
        // Shift with an arrow moves the current character (font selector only).
        if (&s == &fonts) move_current_char(RIGHT_COL, step);
        return;
    }
    if (uint8_t(ev.key)) return;  // a keypad digit without Shift
    bool on_ops = p == s.ops;
    if (step == -16 || step == 16) {
        if (!on_ops)
            list_step(s, step < 0);
        else if (step < 0)
            prev_item(p);
        else
            next_item(p);
    } else if (on_ops) {
        close_panel(p);
    } else {
        open_ops(s);
    }
}

void key_tab(Panel* p, const Event&, EventRecord*) {
    if (&selector_of(p) == &fonts)
        toggle_block_mode();
    else
        open_state_window();
}

void key_font(Panel* p, const Event& ev, EventRecord*) {
    if (&selector_of(p) != &fonts) return;
    switch (ev.key) {
        case key::SPACE:
            toggle_char_mark(current_char++);
            break;
        case key::BACKSPACE: clear_char_marks(); break;
        case key::SHIFT_TAB: invert_char_marks(); break;
        case key::PGUP: mark_run(current_char, true); break;
        case key::PGDN: mark_run(current_char, false); break;
        default:  // Ctrl-C: clear block
            clear_block(*fonts.cursor);
            show_current_font();
    }
    draw_ascii_table(RIGHT_COL);
}

// Once the click's dispatch is over: a click on the entry that was already current
// completes the gesture with the mark action (the mark, or the New dialog on New).
void complete_click_post() {
    Selector& s = is_open(keyboards) ? keyboards : fonts;
    if (!is_open(s) || s.list->current != click_post) return;
    close_panel(s.ops);
    mark_action(s, false, true);
}

// A click in a list's name area: post the entry that was current, then make the clicked
// entry current (blank entries are not selectable).
void list_area(Panel* p, const Event& ev, EventRecord*) {
    Selector& s = selector_of(p);
    click_post = p->current;
    after_dispatch(complete_click_post);
    uint8_t r = uint8_t(ev.row - LIST_TOP);
    if (r < LIST_ROWS && r != p->current && !(p->items[r].flags & item_flag::DISABLED)) move_cursor(s, r);
}

// A click on a button of the operations column while the list has the focus.
void ops_area(Panel* p, const Event& ev, EventRecord*) {
    Selector& s = selector_of(p);
    Panel* ops = s.ops;
    for (uint8_t i = 0; i < ops->item_count; ++i) {
        PanelItem& it = ops->items[i];
        if (it.row != ev.row || ev.col < it.col || ev.col >= it.col + visible_length(it.text)) continue;
        if (it.flags & item_flag::DISABLED) return;
        ops->current = i;
        open_ops(s);
        activate_current(ops, key::NONE);
        return;
    }
}

void right_area(Panel* p, const Event& ev, EventRecord*) {
    if (&selector_of(p) == &fonts)
        ascii_table_click(RIGHT_COL, ev);
    else if (ev.row >= STATE_BOX_ROW)
        open_state_window();
}

void list_before_open(Panel* p) {
    Selector& s = selector_of(p);
    swap_palette(2, LIST_PALETTE, 4);
    rebuild_entries(s);
}

void list_after_open(Panel* p) {
    Selector& s = selector_of(p);
    uint8_t frame = colour_of(ui::colour::FRAME);
    for (uint8_t r = LIST_TOP; r < LIST_BOTTOM; ++r) cell(LINE_COL, r, 0xB3, frame);
    cell(LINE_COL, LIST_BOTTOM, 0xCF, frame);
    s.right_open = open_window(*s.right);
    // Areas first: the name area must see a click before the entries do.
    register_area(list_area, 1, LIST_TOP, LINE_COL, LIST_BOTTOM, p);
    register_area(ops_area, OPS_COL, LIST_TOP, uint8_t(LINE_COL + 10), LIST_BOTTOM, p);
    const WindowDef& w = *s.right;
    register_area(right_area, w.col, w.row, uint8_t(w.col + w.width), uint8_t(w.row + w.rows + 2), p);
    register_panel_keys(common_keys, p);
    draw_parts(s);
}

void list_on_close(Panel* p) {
    Selector& s = selector_of(p);
    // The engine closed the top window (the right-hand one); the list's own goes now.
    if (s.right_open) close_window();
    s.right_open = false;
    swap_palette(2, LIST_PALETTE, 4);
}

// The focused pane is drawn in the active colours: the selection-colour swap is toggled
// whenever the focus moves between the list and the operations column.
void ops_before_open(Panel* p) {
    update_ops(selector_of(p));
    toggle_selection_swap();
}

void ops_after_open(Panel* p) {
    register_panel_keys(common_keys, p);
    draw_items(selector_of(p).list);
}

void ops_on_close(Panel* p) {
    Selector& s = selector_of(p);
    toggle_selection_swap();
    draw_items(s.list);
    draw_items(p);
}

// Enter on an entry: an object focuses the operations column on " &Edit ", the New entry
// asks for a new object.
void entry_enter(Panel* p, PanelItem*, uint16_t) {
    Selector& s = selector_of(p);
    if (p->current >= object_count(s.kind)) {
        new_object(s);
        return;
    }
    s.ops->current = OP_EDIT;
    open_ops(s);
}

}  // namespace

Panel keyboard_list = {list_after_open, list_before_open, list_on_close, 0, LIST_FLAGS, list_keys,
                       keyboard_entries, LIST_ROWS, &keyboard_window, nullptr, nullptr, 0,
                       data::KEYBOARDS_MENU};
Panel font_list = {list_after_open, list_before_open, list_on_close, 0, LIST_FLAGS, list_keys,
                   font_entries, LIST_ROWS, &font_window, nullptr, nullptr, 0, data::FONTS_MENU};

constinit Selector keyboards = {
    lib::KIND_LAYOUT, &settings_block.current_layout, "~<<New Keyboard>~>", "Keyboard: ",
    "\xFF Add New Keyboard \0" "Enter the name for the New Keyboard:",
    "\xFF Rename \0" "Rename current Keyboard Layout:",
    &keyboard_list, &keyboard_ops, &keyboard_picture_window, keyboard_texts, false,
};
constinit Selector fonts = {
    lib::KIND_FONT, &settings_block.current_font, "~<<< New Font >>~>", "Font: ",
    "\xFF Add New Font \0" "Enter the name for the New Font:",
    "\xFF Rename \0" "Rename current Font:",
    &font_list, &font_ops, &ascii_window, font_texts, false,
};

Selector& selector_of(const Panel* p) { return p == &keyboard_list || p == &keyboard_ops ? keyboards : fonts; }

bool is_open(const Selector& s) { return s.list->flags & panel_flag::OPEN; }

void rebuild_entries(Selector& s) {
    uint8_t n = object_count(s.kind);
    if (*s.cursor > n) *s.cursor = n;
    for (uint8_t r = 0; r < LIST_ROWS; ++r) {
        char* t = s.texts[r];
        s.list->items[r] = PanelItem{0, entry_enter, nullptr, 0, 1, uint8_t(r + 1), t};
        if (r > n) {
            for (uint8_t i = 0; i < 17; ++i) t[i] = ' ';
            t[17] = 0;
            s.list->items[r].flags = item_flag::DISABLED;
            continue;
        }
        *t++ = ' ';
        if (r == n) {
            for (const char* e = s.new_entry; (*t = *e); ++t, ++e) {
            }
            continue;
        }
        // Unmarked objects in the highlight colour, marked ones in the normal colour; the
        // markup characters of a name are shown as "_".
        lib::Found f = lib::library_find(s.kind, r);
        bool marked = (lib::record_of(f.data) + 2).read8() & lib::KIND_MARKED;
        uint8_t name[lib::NAME_SIZE];
        read_far(name, f.data - lib::NAME_SIZE, lib::NAME_SIZE);
        if (!marked) {
            t[-1] = '~';
            *t++ = ' ';
        }
        for (uint8_t c : name) *t++ = char(c == '~' || c == '&' ? '_' : c ? c : ' ');
        if (marked) *t++ = '~';
        *t = 0;
    }
    s.list->current = *s.cursor;
}

void update_ops(Selector& s) {
    bool on_new = *s.cursor >= object_count(s.kind);
    bool font = &s == &fonts;
    for (uint8_t i = 0; i < s.ops->item_count; ++i) {
        bool off;
        switch (i) {
            case OP_EDIT: off = !(font ? tool_links.font_editor : tool_links.keyboard_editor); break;
            case OP_DELETE: case OP_RENAME: off = on_new; break;
            case OP_LOAD: off = !(font ? tool_links.load_fonts : tool_links.load_layouts); break;
            case OP_SAVE: off = on_new || !(font ? tool_links.save_font : tool_links.save_layout); break;
            case OP_SCALE: off = font && !tool_links.scale_font; break;
            default: off = false;
        }
        PanelItem& it = s.ops->items[i];
        it.flags = uint8_t(off ? it.flags | item_flag::DISABLED : it.flags & ~item_flag::DISABLED);
    }
    if (!font) {
        PanelItem& shift = s.ops->items[OP_SHIFT];
        shift.flags = uint8_t(shifted_half ? shift.flags | item_flag::PRESSED : shift.flags & ~item_flag::PRESSED);
    }
    if (s.ops->flags & panel_flag::OPEN) normalise_index(s.ops);
}

void refresh(Selector& s) {
    rebuild_entries(s);
    if (!is_open(s)) return;
    draw_items(s.list);
    draw_parts(s);
}

void refresh_keyboard_picture() {
    if (is_open(keyboards) && keyboards.right_open) draw_keyboard_picture(RIGHT_COL, 4, NO_KEY);
}

void open_ops(Selector& s) { open_panel(s.ops); }

void close_selector(Selector& s) {
    close_panel(s.ops);
    close_panel(s.list);
}

void prepare_selectors() {
    rebuild_entries(keyboards);
    rebuild_entries(fonts);
    show_current_font();
}

void start_in_font_selector() {
    if (!is_open(fonts)) return;
    open_ops(fonts);
    resolve_duplicate_names();
    refresh(fonts);
}

void rebuild_selector(Selector& s) {
    rebuild_entries(s);
    resolve_duplicate_names();
    refresh(s);
}

}  // namespace selectors
