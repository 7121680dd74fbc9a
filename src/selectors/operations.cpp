// The selectors' operations: the buttons of the operations column and their keys, New,
// Copy, Rename and Delete with their dialogs, marks for the driver, the block operations,
// and the duplicate-name check.
#include "data/panel_ids.h"
#include "data/settings_block.h"
#include "library/format.h"
#include "library/store.h"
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
using namespace ui::item_flag;

bool block_cut;

namespace {

void op_edit(Panel* p, PanelItem*, uint16_t);
void op_delete(Panel* p, PanelItem*, uint16_t);
void op_rename(Panel* p, PanelItem*, uint16_t);
void op_scale(Panel* p, PanelItem*, uint16_t);
void op_load(Panel* p, PanelItem*, uint16_t);
void op_save(Panel* p, PanelItem*, uint16_t);
void op_copy_layout(Panel*, PanelItem*, uint16_t) { new_object(keyboards); }
void op_take(Panel* p, PanelItem*, uint16_t k);
void op_put(Panel* p, PanelItem*, uint16_t k);
void op_shift(Panel* p, PanelItem*, uint16_t);


char t_edit[] = " &Edit   ", t_delete[] = " &Delete ", t_rename[] = " &Rename ";
char t_load[] = " Load   ", t_save[] = " Save   ", t_copy[] = " &Copy   ", t_scale[] = " &Scale  ";
char t_shift[] = " &Shift ";
// The block buttons change their labels in place with the block mode (same widths).
char t_take[] = " &Copy   ", t_put[] = " &PstOvr ";
constexpr char TAKE_LABELS[2][10] = {" &Copy   ", " &Cut    "};
constexpr char PUT_LABELS[2][10] = {" &PstOvr ", " &Paste  "};

}  // namespace

PanelItem keyboard_op_items[] = {
    {BUTTON, op_edit, nullptr, KEY_E, 20, 4, t_edit},
    {BUTTON, op_delete, nullptr, KEY_D, 20, 6, t_delete},
    {BUTTON, op_rename, nullptr, KEY_R, 20, 8, t_rename},
    {BUTTON, op_load, nullptr, key::F3, 20, 10, t_load},
    {BUTTON, op_save, nullptr, key::F2, 20, 12, t_save},
    {BUTTON, op_copy_layout, nullptr, KEY_C, 20, 14, t_copy},
    {BUTTON, op_shift, nullptr, KEY_S, 20, 20, t_shift},
};
PanelItem font_op_items[] = {
    {BUTTON, op_edit, nullptr, KEY_E, 20, 4, t_edit},
    {BUTTON, op_delete, nullptr, KEY_D, 20, 6, t_delete},
    {BUTTON, op_rename, nullptr, KEY_R, 20, 8, t_rename},
    {BUTTON, op_load, nullptr, key::F3, 20, 10, t_load},
    {BUTTON, op_save, nullptr, key::F2, 20, 12, t_save},
    {BUTTON, op_scale, nullptr, KEY_S, 20, 14, t_scale},
    {BUTTON, op_take, nullptr, KEY_C, 20, 16, t_take},
    {BUTTON, op_put, nullptr, KEY_P, 20, 18, t_put},
};

namespace {

// --- Name dialogs -------------------------------------------------------------------------

constexpr uint8_t NAME_COLOUR = 81;
char name_buffer[NAME_TEXT + NAME_PADDING];
InputLine name_line = {input_flag::REPLACE_FIRST, NAME_COLOUR, 2, 3, name_buffer, 46, sizeof name_buffer, 0, 0};
uint8_t initial_name[lib::NAME_SIZE];
bool name_accepted;

void name_initial(char* out) {
    for (uint8_t i = 0; i < lib::NAME_SIZE; ++i) out[i] = char(initial_name[i]);
}
void name_accept(Panel* p, const Event&, EventRecord*) {
    name_accepted = true;
    close_panel(p);
}
void name_ok(Panel* p, PanelItem*, uint16_t) { name_accept(p, Event{}, nullptr); }

char t_close_box[] = "[\xFE]", t_ok[] = " Ok ";
PanelItem name_items[] = {
    {0, close_item, nullptr, key::ESC, 2, 0, t_close_box},
    {BUTTON, name_ok, nullptr, 0, 23, 5, t_ok},
};
WindowDef name_window = {&frame_double, CENTRED, CENTRED, 50, 6, nullptr};
InputDialog name_dialog = {
    {input_dialog_after_open, input_dialog_before_open, input_dialog_on_close, 0,
     panel_flag::CALLBACKS | panel_flag::DIALOG, keys_input_line, name_items, 2, &name_window,
     nullptr, nullptr, 0},
    &name_line, name_accept, name_initial, nullptr};

// Runs a name dialog pre-filled with the name of object `index`; true with the first 16
// characters typed in `out` when Enter or Ok accepted it.
bool ask_name(const Selector& s, const char* title, uint8_t index, uint8_t out[lib::NAME_SIZE]) {
    object_name(s.kind, index, initial_name);
    name_window.title = title;
    name_dialog.panel.help_id = title != s.rename_title ? 0 : &s == &fonts ? data::RENAME_FONT : data::RENAME_LAYOUT;
    name_accepted = false;
    run_modal(&name_dialog.panel);
    for (uint8_t i = 0; i < lib::NAME_SIZE; ++i) out[i] = uint8_t(name_buffer[i]);
    name_buffer[0] = 0;
    return name_accepted;
}

FarPtr object_at(const Selector& s, uint8_t index) { return lib::library_find(s.kind, index).data; }

bool on_new_entry(const Selector& s) { return *s.cursor >= object_count(s.kind); }

void rename_object(Selector& s, uint8_t index) {
    uint8_t name[lib::NAME_SIZE];
    if (ask_name(s, s.rename_title, index, name)) lib::library_rename(object_at(s, index), name);
}

// --- Operations ---------------------------------------------------------------------------

// After an editor or tool window: the selector comes back with the list focused.
void after_tool(Selector& s) {
    close_panel(s.ops);
    rebuild_selector(s);
}

void op_edit(Panel* p, PanelItem*, uint16_t) {
    Selector& s = selector_of(p);
    void (*edit)() = &s == &fonts ? tool_links.font_editor : tool_links.keyboard_editor;
    if (!edit) return;
    if (&s == &keyboards) close_panel(s.ops);
    edit();
    after_tool(s);
}

void op_scale(Panel*, PanelItem*, uint16_t) {
    if (!tool_links.scale_font) return;
    tool_links.scale_font();
    after_tool(fonts);
}

void op_delete(Panel* p, PanelItem*, uint16_t) {
    Selector& s = selector_of(p);
    if (on_new_entry(s) || ask(Question::delete_item) != answer::YES) return;
    lib::library_delete(object_at(s, *s.cursor));
    rebuild_selector(s);
}

// The file dialogs: a load may add objects (and names that need the duplicate check).
void op_load(Panel* p, PanelItem*, uint16_t) {
    Selector& s = selector_of(p);
    bool (*load)() = &s == &fonts ? tool_links.load_fonts : tool_links.load_layouts;
    if (!load) return;
    load();
    rebuild_selector(s);
}

void op_save(Panel* p, PanelItem*, uint16_t) {
    Selector& s = selector_of(p);
    void (*save)(uint8_t) = &s == &fonts ? tool_links.save_font : tool_links.save_layout;
    if (!save || on_new_entry(s)) return;
    save(*s.cursor);
    refresh(s);
}

void op_rename(Panel* p, PanelItem*, uint16_t) {
    Selector& s = selector_of(p);
    if (on_new_entry(s)) return;
    rename_object(s, *s.cursor);
    rebuild_selector(s);
}

// With the right button held, a click on either block button toggles the block mode.
bool right_click_toggle(uint16_t k) {
    if (k != key::NONE || !(read_mouse().buttons & 2)) return false;
    toggle_block_mode();
    return true;
}

void font_changed() {
    show_current_font();
    draw_ascii_table(RIGHT_COL);
}

void op_take(Panel*, PanelItem*, uint16_t k) {
    if (right_click_toggle(k)) return;
    if (!block_take(*fonts.cursor, block_cut)) message_box(Box::library_full);
    refresh(fonts);
}

void op_put(Panel*, PanelItem*, uint16_t k) {
    if (right_click_toggle(k)) return;
    block_put(*fonts.cursor, current_char, block_cut);
    font_changed();
}

void op_shift(Panel*, PanelItem*, uint16_t) {
    shifted_half = !shifted_half;
    update_ops(keyboards);
    draw_items(keyboards.ops);
    refresh_keyboard_picture();
}

// F4, F5, F6 and F8 act exactly like E, C, R and D.
uint16_t letter_of(uint16_t k) {
    switch (k) {
        case key::F4: return KEY_E;
        case key::F5: return KEY_C;
        case key::F6: return KEY_R;
        case key::F8: return KEY_D;
        default: return key::upper(k);
    }
}

// --- Duplicate names ----------------------------------------------------------------------

bool same_name(uint8_t kind, uint8_t i, uint8_t j) {
    uint8_t a[lib::NAME_SIZE], b[lib::NAME_SIZE];
    object_name(kind, i, a);
    object_name(kind, j, b);
    for (uint8_t k = 0; k < lib::NAME_SIZE; ++k)
        if (a[k] != b[k]) return false;
    return true;
}

// "Font: "name"": the question's first line, window-text escapes in a name made harmless.
void collision_subject(const Selector& s, uint8_t index, char* out) {
    uint8_t name[lib::NAME_SIZE];
    object_name(s.kind, index, name);
    for (const char* k = s.subject; *k;) *out++ = *k++;
    *out++ = '"';
    for (uint8_t c : name) *out++ = char(c == 0 || c == WT_NEWLINE || c == WT_MOVE ? '_' : c);
    *out++ = '"';
    *out = 0;
}

void resolve_kind(Selector& s) {
    uint8_t keep = *s.cursor;
    for (uint8_t i = 0; i < object_count(s.kind);) {
        uint8_t n = object_count(s.kind), j = uint8_t(i + 1);
        while (j < n && !same_name(s.kind, i, j)) ++j;
        if (j >= n) {
            ++i;
            continue;
        }
        char subject[32];
        collision_subject(s, i, subject);
        uint8_t a = ask(Question::name_collision, subject);
        if (a == answer::RENAME) {
            *s.cursor = j;
            refresh(s);
            rename_object(s, j);
        } else {
            // Delete loses the earlier object, Cancel (or Esc) the later one.
            lib::library_delete(object_at(s, a == answer::DELETE ? i : j));
        }
        *s.cursor = keep;
        refresh(s);
    }
}

}  // namespace

void mark_action(Selector& s, bool move_down, bool on_new) {
    if (on_new_entry(s)) {
        if (on_new) new_object(s);
        return;
    }
    lib::library_toggle_mark(object_at(s, *s.cursor));
    if (move_down) ++*s.cursor;
    rebuild_selector(s);
}

void new_object(Selector& s) {
    switch (room_for(s.kind)) {
        case Room::too_many: message_box(Box::too_many_items); return;
        case Room::store_full: message_box(Box::library_full); return;
        case Room::ok: break;
    }
    uint8_t name[lib::NAME_SIZE];
    if (ask_name(s, s.add_title, *s.cursor, name)) {
        if (&s == &fonts)
            add_font(name);
        else
            add_layout(name, *s.cursor);
    }
    rebuild_selector(s);
}

void perform_key(Selector& s, uint16_t k) {
    k = letter_of(k);
    Panel* ops = s.ops;
    for (uint8_t i = 0; i < ops->item_count; ++i) {
        PanelItem& it = ops->items[i];
        if (it.key != k) continue;
        if (!(it.flags & DISABLED)) it.handler(ops, &it, k);
        return;
    }
}

void toggle_block_mode() {
    block_cut = !block_cut;
    for (uint8_t i = 0; i < sizeof t_take; ++i) {
        t_take[i] = TAKE_LABELS[block_cut][i];
        t_put[i] = PUT_LABELS[block_cut][i];
    }
    draw_items(fonts.ops);
}

void open_state_window() {
    if (!tool_links.state_window) return;
    tool_links.state_window();
    refresh(keyboards);
}

void resolve_duplicate_names() {
    static bool running;
    if (running) return;
    running = true;
    resolve_kind(keyboards);
    resolve_kind(fonts);
    running = false;
}

}  // namespace selectors
