// Dialog engine: button look and press tracking, the input line, message boxes.
#include "ui/dialog.h"

#include "data/panel_ids.h"

namespace ui {

namespace {

uint8_t cell_attr(uint16_t off) { return uint8_t(get_cell(off) >> 8); }

// Calls f(ch, colour index) for every visible character of an item text.
template <typename F>
void each_visible(const PanelItem& it, F f) {
    uint8_t n = uint8_t(colour::ITEM + (it.flags & 0x0F)), h = uint8_t(n + 4), cur = n;
    bool hot = false;
    for (const char* s = it.text; *s; ++s) {
        if (*s == TOGGLE) {
            cur = cur == n ? h : n;
        } else if (*s == HOT) {
            hot = true;
        } else {
            f(uint8_t(*s), hot ? h : cur);
            hot = false;
        }
    }
}

}  // namespace

void draw_button(const PanelItem& it, uint16_t off) {
    uint16_t stride = geometry.stride();
    if (!(it.flags & item_flag::PRESSED)) {
        uint16_t p = off;
        each_visible(it, [&](uint8_t ch, uint8_t k) {
            put_cell(p, ch, colour_of(k));
            uint16_t right = uint16_t(p + 2), below = uint16_t(right + stride);
            uint8_t shade = uint8_t(cell_attr(below) & 0xF0);
            put_cell(right, desktop_chars.button_right, shade);
            put_cell(below, desktop_chars.button_bottom, shade);
            p = right;
        });
        return;
    }
    // Pushed into its shadow: one column to the right, the shadow cells blanked.
    put_cell(off, ' ', cell_attr(uint16_t(off + stride + 2)));
    uint16_t under_first = get_cell(uint16_t(off + stride));
    put_cell(uint16_t(off + stride + 2), uint8_t(under_first), uint8_t(under_first >> 8));
    uint16_t p = uint16_t(off + 2);
    each_visible(it, [&](uint8_t ch, uint8_t k) {
        put_cell(p, ch, colour_of(k));
        uint16_t below = uint16_t(p + stride);
        put_cell(below, ' ', cell_attr(below));
        p = uint16_t(p + 2);
    });
}

bool track_button(PanelItem* it, Panel* p) {
    uint8_t ox, oy;
    panel_origin(p, ox, oy);
    uint8_t left = uint8_t(ox + it->col), row = uint8_t(oy + it->row);
    uint8_t right = uint8_t(left + visible_length(it->text));
    it->flags |= item_flag::PRESSED;
    draw_items(p);
    bool inside = true;
    for (;;) {
        MouseCells m = read_mouse();
        if (!(m.buttons & 1)) break;
        bool in = m.row == row && m.col >= left && m.col < right;
        if (in != inside) {
            inside = in;
            it->flags ^= item_flag::PRESSED;
            draw_items(p);
        }
    }
    it->flags &= uint8_t(~item_flag::PRESSED);
    draw_items(p);
    return inside;
}

namespace {
constexpr uint8_t CHECK_MARK = 0xFE;
// The cell between the brackets of a check box, or null.
char* check_cell(PanelItem& it) {
    for (char* s = it.text; s[0] && s[1] && s[2]; ++s)
        if (s[0] == '[' && s[2] == ']' && (s[1] == ' ' || uint8_t(s[1]) == CHECK_MARK)) return s + 1;
    return nullptr;
}
}  // namespace

uint8_t check_box_index(const Panel* p, const PanelItem* item) {
    uint8_t k = 0;
    for (uint8_t i = 0; i < p->item_count; ++i) {
        PanelItem& it = p->items[i];
        if (&it == item) return k;
        if (check_cell(it)) ++k;
    }
    return k;
}

void write_check_marks(Panel* p, uint16_t word) {
    uint8_t k = 0;
    for (uint8_t i = 0; i < p->item_count; ++i)
        if (char* c = check_cell(p->items[i])) *c = char((word >> k++) & 1 ? CHECK_MARK : ' ');
}

void toggle_check_box(Panel* p, PanelItem* item, uint16_t* word) {
    *word = uint16_t(*word ^ (1u << check_box_index(p, item)));
    write_check_marks(p, *word);
    redraw_panel(p);
}

// --- Input line -------------------------------------------------------------------------

namespace {
InputLine* line;

void moved() { line->flags |= input_flag::MOVED; }

void key_input_accept(Panel* p, const Event& ev, EventRecord* r) {
    if (input_accept) input_accept(p, ev, r);
}
void key_input(Panel*, const Event& ev, EventRecord*) { type_char(ev.key); }

}  // namespace

void key_input_left(Panel*, const Event&, EventRecord*) { input_left(); }
void key_input_right(Panel*, const Event&, EventRecord*) { input_right(); }
void key_input_home(Panel*, const Event&, EventRecord*) { input_home(); }
void key_input_end(Panel*, const Event&, EventRecord*) { input_end(); }
void key_input_del(Panel*, const Event&, EventRecord*) { input_delete(); }
void key_input_backspace(Panel*, const Event&, EventRecord*) { input_backspace(); }

constinit const KeyEntry keys_input_line[] = {
    {key_input_left, key::LEFT}, {key_input_right, key::RIGHT},     {key_input_home, key::HOME},
    {key_input_end, key::END},   {key_input_del, key::DEL},         {key_input_backspace, key::BACKSPACE},
    {key_input_accept, key::ENTER}, {key_input, key::ANY},          {nullptr, 0},
};

EventHandler input_accept;

void set_input_line(InputLine* l) {
    line = l;
    line->cursor = line->scroll = 0;
    line->flags &= uint8_t(~input_flag::MOVED);
}

InputLine* current_input_line() { return line; }

void draw_input_line() {
    if (!line) return;
    hide_mouse();
    uint16_t base = uint16_t(top_window_offset() - geometry.page_offset);
    uint8_t wrow = uint8_t(base / geometry.stride()), wcol = uint8_t((base % geometry.stride()) / 2);
    uint8_t attr = colour_of(line->colour);
    uint16_t off = geometry.offset(uint8_t(wcol + line->col), uint8_t(wrow + line->row));
    for (uint16_t i = 0; i < line->width; ++i) {
        uint16_t at = uint16_t(line->scroll + i);
        put_cell(uint16_t(off + i * 2), at < line->length ? uint8_t(line->buffer[at]) : ' ', attr);
    }
    set_cursor(uint8_t(wcol + line->col + line->cursor - line->scroll), uint8_t(wrow + line->row));
    show_mouse();
}

void input_left() {
    moved();
    if (line->cursor == 0) return;
    --line->cursor;
    if (line->cursor < line->scroll) --line->scroll;
    draw_input_line();
}

void input_right() {
    moved();
    if (line->cursor + 1 >= line->length) return;
    ++line->cursor;
    if (line->cursor >= line->scroll + line->width) ++line->scroll;
    draw_input_line();
}

void input_home() {
    moved();
    line->cursor = line->scroll = 0;
    draw_input_line();
}

void input_end() {
    moved();
    uint16_t n = line->length;
    while (n > 0 && line->buffer[n - 1] == ' ') --n;
    line->cursor = n < line->length ? n : uint16_t(line->length - 1);
    line->scroll = line->cursor > line->width ? uint16_t(line->cursor - line->width) : 0;
    draw_input_line();
}

void input_delete() {
    moved();
    for (uint16_t i = line->cursor; i + 1 < line->length; ++i) line->buffer[i] = line->buffer[i + 1];
    line->buffer[line->length - 1] = ' ';
    draw_input_line();
}

void input_backspace() {
    if (line->cursor == 0) {
        moved();
        return;
    }
    input_left();
    input_delete();
}

void input_line_to_end() {
    input_end();
    input_right();
    input_left();
    line->flags &= uint8_t(~input_flag::MOVED);
    draw_input_line();
}

void type_char(uint16_t k) {
    if (!line) return;
    uint8_t ch = uint8_t(k), scan = uint8_t(k >> 8);
    if (k == 0 || k == 0x000D) return;
    if (scan != 0 && (ch < 0x20 || k == key::NONE)) return;
    if ((line->flags & input_flag::REPLACE_FIRST) && !(line->flags & input_flag::MOVED)) {
        for (uint16_t i = 0; i < line->length; ++i) line->buffer[i] = ' ';
        line->cursor = line->scroll = 0;
    }
    moved();
    for (uint16_t i = uint16_t(line->length - 1); i > line->cursor; --i) line->buffer[i] = line->buffer[i - 1];
    line->buffer[line->cursor] = char(ch);
    input_right();
}

void register_input_keys(Panel* p) { register_panel_keys(keys_input_line, p); }

// --- Input dialogs ----------------------------------------------------------------------

void input_dialog_before_open(Panel*) {
    swap_palette(2, colour::PLAIN_PALETTE, 12);
    apply_selection_swap();
}

void input_dialog_after_open(Panel* p) {
    InputDialog* d = reinterpret_cast<InputDialog*>(p);
    p->current = 1;
    input_accept = d->accept;
    set_input_line(d->line);
    InputLine* l = d->line;
    char initial[NAME_TEXT];
    for (char& c : initial) c = ' ';
    if (d->initial_text) d->initial_text(initial);
    for (uint16_t i = 0; i < l->length; ++i)
        l->buffer[i] = i < NAME_TEXT ? initial[i] : ' ';
    draw_input_line();
}

void input_dialog_on_close(Panel* p) {
    InputDialog* d = reinterpret_cast<InputDialog*>(p);
    p->flags &= uint8_t(~panel_flag::OPEN);
    swap_palette(2, colour::PLAIN_PALETTE, 12);
    apply_selection_swap();
    hide_cursor();
    if (d->follow_up) d->follow_up();
}

// --- Message boxes ----------------------------------------------------------------------

namespace {

// Plain-style dialogs: alternate palette without shadow, and the selection-colour swap.
void plain_palette_on(Panel*) {
    swap_palette(2, colour::PLAIN_PALETTE, 12);
    apply_selection_swap();
}
void plain_palette_off(Panel*) {
    swap_palette(2, colour::PLAIN_PALETTE, 12);
    apply_selection_swap();
}

char text_ok[] = "   Ok   ";
PanelItem box_items[] = {
    {item_flag::BUTTON, close_item, nullptr, key::ANY, 13, 5, text_ok},
};
WindowDef box_window = {&frame_double, CENTRED, 7, 35, 6, nullptr};
Panel box_panel = {do_nothing_panel, plain_palette_on, plain_palette_off, 0,
                   panel_flag::CALLBACKS | panel_flag::DIALOG, nullptr, box_items, 1,
                   &box_window, nullptr, nullptr, 0};

const char* const box_texts[] = {
    "\xFF Error \0"
    "   Cannot create file.\rMaybe syntax error in name",
    "\xFF Wrong File \0"
    " Invalid Keyboard Layout File\rPlease try again to select file",
    "\xFF Wrong File \0"
    "     Invalid Font File\rPlease try again to select file",
    "\xFF Error \0"
    " Sorry, but more than 18 items\ris not supported in this version",
    "\xFF Error \0"
    "Cannot write the program file.\r  The old file is unchanged.",
    "\xFF Error \0"
    "The program file is read-only.\r    Nothing was written.",
    "\xFF Error \0"
    "Cannot uninstall: the hook of\ranother program still leads\rto the driver.",
    "\xFF Error \0"
    "Cannot uninstall: the resident\rdriver is of another version.",
    "\xFF Error \0"
    " The object library is full:\r     nothing was added.",
    "\xFF Message \0"
    "DOS gave no upper-case table\rof 128 bytes: nothing changed.",
    "\xFF Message \0"
    "DOS gave no collating table\rof 256 bytes: nothing changed.",
};

// Questions. Centring is horizontal and vertical unless a row is given.
char t_yes[] = " &Yes ", t_no[] = " &No ", t_append[] = " &Append ";
char t_rename[] = " &Rename ", t_delete[] = " &Delete ", t_cancel[] = " Cancel ";
constexpr uint16_t KEY_Y = 0x1559, KEY_N = 0x314E, KEY_A = 0x1E41, KEY_R = 0x1352, KEY_D = 0x2044;

// In the overwrite questions Esc means No, the last button: a file is never overwritten
// because No was not the button last used.
void key_answer_no(Panel* p, const Event&, EventRecord*) {
    p->current = uint8_t(p->item_count - 1);
    close_panel(p);
}
constinit const KeyEntry keys_overwrite[] = {
    {key_activate, key::ENTER},     {key_next, key::TAB},           {key_prev, key::LEFT},
    {key_next, key::RIGHT},         {do_nothing_event, key::DOWN}, {do_nothing_event, key::UP},
    {key_answer_no, key::ESC},      {nullptr, 0},
};

PanelItem overwrite3_items[] = {
    {item_flag::BUTTON, close_item, nullptr, KEY_Y, 6, 4, t_yes},
    {item_flag::BUTTON, close_item, nullptr, KEY_A, 15, 4, t_append},
    {item_flag::BUTTON, close_item, nullptr, KEY_N, 27, 4, t_no},
};
WindowDef overwrite3_window = {&frame_double, CENTRED, CENTRED, 40, 5,
                               "\xFF Message \0" "\xFF\xFF\x02\x04" "Overwrite?"};
Panel overwrite3_panel = {do_nothing_panel, plain_palette_on, plain_palette_off, 0,
                          panel_flag::CALLBACKS | panel_flag::DIALOG, keys_overwrite,
                          overwrite3_items, 3, &overwrite3_window, nullptr, nullptr, 0};

PanelItem overwrite_items[] = {
    {item_flag::BUTTON, close_item, nullptr, KEY_Y, 11, 4, t_yes},
    {item_flag::BUTTON, close_item, nullptr, KEY_N, 22, 4, t_no},
};
WindowDef overwrite_window = {&frame_double, CENTRED, CENTRED, 40, 5,
                              "\xFF Message \0" "\xFF\xFF\x02\x04" "File is already exists! Overwrite?"};
Panel overwrite_panel = {do_nothing_panel, plain_palette_on, plain_palette_off, 0,
                         panel_flag::CALLBACKS | panel_flag::DIALOG, keys_overwrite, overwrite_items,
                         2, &overwrite_window, nullptr, nullptr, 0};

// The name-collision question has its own colours: 2..5 with 51..54, 14..17 with 55..58.
void collision_palette(Panel*) {
    swap_palette(2, 51, 4);
    swap_palette(14, 55, 4);
}
PanelItem collision_items[] = {
    {item_flag::BUTTON, close_item, nullptr, KEY_R, 5, 7, t_rename},
    {item_flag::BUTTON, close_item, nullptr, KEY_D, 16, 7, t_delete},
    {item_flag::BUTTON, close_item, nullptr, key::ESC, 28, 7, t_cancel},
};
constexpr uint8_t SUBJECT_MAX = 38;
constexpr char COLLISION_HEAD[] = "\xFF Message ";
constexpr char COLLISION_LINES[] = "\rObject with such name already exists.\rRename this object or Delete another?\r (Cancel will delete current object)";
char collision_title[sizeof COLLISION_HEAD + SUBJECT_MAX + sizeof COLLISION_LINES];
WindowDef collision_window = {&frame_double, CENTRED, CENTRED, 42, 8, collision_title};
Panel collision_panel = {do_nothing_panel, collision_palette, collision_palette, 0,
                         panel_flag::CALLBACKS | panel_flag::DIALOG, keys_dialog, collision_items,
                         3, &collision_window, nullptr, nullptr, 0};

PanelItem delete_items[] = {
    {item_flag::BUTTON, close_item, nullptr, KEY_Y, 13, 5, t_yes},
    {item_flag::BUTTON, close_item, nullptr, KEY_N, 21, 5, t_no},
};
WindowDef delete_window = {&frame_double, CENTRED, 4, 40, 6,
                           "\xFF !!! Delete !!! \0" "\xFF\x0A\x02\x04" " Do you surely want\rto delete this item?"};
void delete_before_open(Panel* p) { p->current = answer::NO; }
Panel delete_panel = {do_nothing_panel, delete_before_open, do_nothing_panel, 0,
                      panel_flag::CALLBACKS | panel_flag::DIALOG, keys_dialog, delete_items, 2,
                      &delete_window, nullptr, nullptr, 0, data::DELETE_QUESTION};

}  // namespace

uint8_t ask(Question q, const char* subject) {
    switch (q) {
        case Question::overwrite_or_append: return run_modal(&overwrite3_panel);
        case Question::overwrite: return run_modal(&overwrite_panel);
        case Question::delete_item: return run_modal(&delete_panel);
        case Question::name_collision: break;
    }
    // Title, its terminator, then the body: the subject line and the three fixed lines.
    char* out = collision_title;
    for (const char* s = COLLISION_HEAD; *s;) *out++ = *s++;
    *out++ = 0;
    for (uint8_t n = 0; subject && subject[n] && n < SUBJECT_MAX; ++n) *out++ = subject[n];
    for (const char* s = COLLISION_LINES; *s;) *out++ = *s++;
    *out = 0;
    collision_panel.current = 0;
    return run_modal(&collision_panel);
}

void message_box(Box which) {
    box_window.title = box_texts[uint8_t(which)];
    box_window.col = CENTRED;
    box_window.width = which == Box::too_many_items ? 36 : 35;
    box_panel.current = 0;
    run_modal(&box_panel);
}

namespace {
constexpr uint8_t NAME_LINE = 31;  // the box's text width
char named_text[64 + NAME_LINE + 1];
}  // namespace

void message_box_naming(Box which, const char* name) {
    // The title, its terminator and the first line of the box, then the name centred (its
    // last NAME_LINE characters when it is longer).
    const char* src = box_texts[uint8_t(which)];
    char* out = named_text;
    while (*src) *out++ = *src++;
    *out++ = *src++;
    while (*src && *src != '\r' && out < named_text + 63) *out++ = *src++;
    *out++ = '\r';
    uint8_t n = 0;
    while (name[n]) ++n;
    if (n > NAME_LINE) {
        name += n - NAME_LINE;
        n = NAME_LINE;
    }
    for (uint8_t i = 0; i < (NAME_LINE - n) / 2; ++i) *out++ = ' ';
    while (*name) *out++ = *name++;
    *out = 0;
    box_window.title = named_text;
    box_window.col = CENTRED;
    box_panel.current = 0;
    run_modal(&box_panel);
}

}  // namespace ui
