// Panel engine: opening, closing, drawing, selection moves, activation and value fields.
#include "ui/panel.h"

#include "ui/dialog.h"

namespace ui {

PanelCallback redraw_hook = do_nothing_panel;
Panel* opener;

namespace {

bool in_pulled_redraw;

bool is_field_mark(const char* t) { return t[0] == TOGGLE && t[1] == TOGGLE; }

void item_event(Panel* p, const Event& ev, EventRecord* rec);
void window_area(Panel* p, const Event&, EventRecord*) { redraw_panel(p); }

void activate(Panel* p, uint16_t k, uint8_t previous) {
    PanelItem& it = p->items[p->current];
    if (k == key::NONE && (it.flags & item_flag::BUTTON) && !(it.flags & item_flag::ON_PRESS) &&
        !in_pulled_redraw) {
        if (!track_button(&it, p)) {
            p->current = previous;
            redraw_panel(p);
            return;
        }
    }
    if (!(p->flags & panel_flag::KEYS)) {
        register_panel_keys(p->keys, p);
        p->flags |= panel_flag::KEYS;
    }
    draw_items(p);
    if (it.flags & item_flag::CHILD) {
        if (!(p->flags & panel_flag::NO_PULL)) p->flags |= panel_flag::PULLED_DOWN;
        opener = p;
        open_panel(it.child);
    } else if (it.handler) {
        it.handler(p, &it, k);
    }
}

void item_event(Panel* p, const Event& ev, EventRecord* rec) {
    if (rec->item->flags & item_flag::DISABLED) return;
    uint8_t previous = p->current;
    p->current = uint8_t(rec->item_number - 1);
    activate(p, ev.key, previous);
}

void draw_item(const PanelItem& it, uint8_t ox, uint8_t oy) {
    uint16_t off = geometry.offset(uint8_t(ox + it.col), uint8_t(oy + it.row));
    if (it.flags & item_flag::BUTTON) {
        draw_button(it, off);
        return;
    }
    uint8_t n = uint8_t(colour::ITEM + (it.flags & 0x0F)), h = uint8_t(n + 4);
    uint8_t cur = n;
    bool hot = false;
    for (const char* s = it.text; *s; ++s) {
        if (*s == TOGGLE) {
            cur = cur == n ? h : n;
            continue;
        }
        if (*s == HOT) {
            hot = true;
            continue;
        }
        put_cell(off, uint8_t(*s), colour_of(hot ? h : cur));
        hot = false;
        off = uint16_t(off + 2);
    }
}

// Start of the run of same-row items that holds item i, and its length.
void row_run(const Panel* p, uint8_t i, uint8_t& start, uint8_t& len) {
    uint8_t row = p->items[i].row;
    start = i;
    while (start > 0 && p->items[start - 1].row == row) --start;
    uint8_t end = i;
    while (end + 1 < p->item_count && p->items[end + 1].row == row) ++end;
    len = uint8_t(end - start + 1);
}

void grid_vertical(Panel* p, bool up) {
    uint8_t n = p->item_count, s, len;
    row_run(p, p->current, s, len);
    if (len == n) return;
    uint8_t pos = uint8_t(p->current - s);
    uint8_t other = up ? (s == 0 ? uint8_t(n - 1) : uint8_t(s - 1))
                       : (s + len >= n ? uint8_t(0) : uint8_t(s + len));
    uint8_t os, olen;
    row_run(p, other, os, olen);
    p->current = uint8_t(os + (pos < olen ? pos : olen - 1));
    normalise_index(p);
    redraw_panel(p);
}

void grid_horizontal(Panel* p, bool forward) {
    uint8_t n = p->item_count;
    uint8_t i = p->current;
    for (uint8_t tries = 0; tries < n; ++tries) {
        uint8_t start = i, row = p->items[start].row;
        do {
            i = forward ? uint8_t((i + 1) % n) : (i == 0 ? uint8_t(n - 1) : uint8_t(i - 1));
        } while (p->items[i].row != row && i != start);
        if (!(p->items[i].flags & item_flag::DISABLED)) break;
    }
    p->current = i;
    normalise_index(p);
    redraw_panel(p);
}

// The value an item of a value grid contributes: its text after the first "~~".
const char* grid_value(const char* text) {
    for (const char* s = text; *s; ++s)
        if (is_field_mark(s)) return s + 2;
    return text;
}

bool is_value_grid(const Panel* p) { return (p->flags & panel_flag::CALLBACKS) && p->after_open == grid_save_index; }

}  // namespace

void do_nothing_panel(Panel*) {}
void do_nothing_item(Panel*, PanelItem*, uint16_t) {}
void do_nothing_event(Panel*, const Event&, EventRecord*) {}

void register_panel_keys(const KeyEntry* keys, Panel* p) {
    for (const KeyEntry* e = keys; e && e->handler; ++e)
        if (EventRecord* r = register_key(e->key, e->handler, p)) r->scope = scope::PANEL;
}

uint8_t visible_length(const char* text) {
    uint8_t n = 0;
    for (; *text; ++text)
        if (*text != TOGGLE && *text != HOT) ++n;
    return n;
}

void panel_origin(const Panel* p, uint8_t& col, uint8_t& row) {
    col = row = 0;
    if ((p->flags & panel_flag::WINDOW) && p->window) {
        col = p->window->col;
        row = p->window->row;
    }
}

static void open_steps(Panel* p) {
    p->flags |= panel_flag::OPEN;
    bool callbacks = p->flags & panel_flag::CALLBACKS;
    if (callbacks && p->before_open) p->before_open(p);
    bool window = (p->flags & panel_flag::WINDOW) && p->window;
    bool foreign = p->flags & panel_flag::FOREIGN_WINDOW;
    if (window && !foreign && !open_window(*p->window)) {
        // No room on the save stack: the panel stays closed.
        p->flags &= uint8_t(~panel_flag::OPEN);
        return;
    }
    uint8_t ox, oy;
    panel_origin(p, ox, oy);
    if (callbacks && p->after_open) p->after_open(p);
    for (uint8_t i = 0; i < p->item_count; ++i) {
        PanelItem& it = p->items[i];
        uint8_t x = uint8_t(ox + it.col), y = uint8_t(oy + it.row);
        EventRecord* r = register_event(it.key, item_event, x, y,
                                        uint8_t(x + visible_length(it.text)), uint8_t(y + 1), p);
        if (!r) continue;
        r->item_number = uint8_t(i + 1);
        r->scope = scope::PANEL;
        r->item = &it;
    }
    if (p->flags & panel_flag::KEYS) register_panel_keys(p->keys, p);
    normalise_index(p);
    if (window && !foreign) {
        const WindowDef& w = *p->window;
        register_area(window_area, w.col, w.row, uint8_t(w.col + w.width + 1),
                      uint8_t(w.row + w.rows + 2), p);
    }
    redraw_panel(p);
}

void open_panel(Panel* p) {
    if (p->flags & panel_flag::VALUE_LIST) {
        // A value list never opens: its toggle routine runs instead.
        if (p->before_open) p->before_open(p);
        return;
    }
    if (p->flags & panel_flag::OPEN) return;
    raise_level();
    open_steps(p);
    if (!(p->flags & panel_flag::OPEN)) lower_level();
}

void open_root_panel(Panel* p) {
    if (!(p->flags & panel_flag::OPEN)) open_steps(p);
}

void close_panel(Panel* p) {
    if (!(p->flags & panel_flag::OPEN)) return;
    remove_panel_events(p);
    lower_level();
    if ((p->flags & panel_flag::WINDOW) && p->window && !(p->flags & panel_flag::FOREIGN_WINDOW))
        close_window();
    if ((p->flags & panel_flag::CALLBACKS) && p->on_close) p->on_close(p);
    p->flags &= uint8_t(~panel_flag::OPEN);
    redraw_hook(p);
}

void activate_current(Panel* p, uint16_t k) { activate(p, k, p->current); }

void open_current_child(Panel* p) {
    if (p->items[p->current].flags & item_flag::CHILD) activate_current(p, 0);
}

void draw_items(Panel* p) {
    hide_mouse();
    uint8_t ox, oy;
    panel_origin(p, ox, oy);
    for (uint8_t i = 0; i < p->item_count; ++i) {
        PanelItem& it = p->items[i];
        it.flags &= uint8_t(~item_flag::SELECTED);
        if (i == p->current) it.flags |= item_flag::SELECTED;
        draw_item(it, ox, oy);
    }
    show_mouse();
}

void redraw_panel(Panel* p) {
    redraw_hook(p);
    draw_items(p);
    if ((p->flags & panel_flag::PULLED_DOWN) && (p->items[p->current].flags & item_flag::CHILD)) {
        bool was = in_pulled_redraw;
        in_pulled_redraw = true;
        activate(p, 0, p->current);
        in_pulled_redraw = was;
    }
}

void normalise_index(Panel* p) {
    if (!p->item_count) return;
    if (p->current >= p->item_count) p->current = 0;
    uint8_t i = p->current;
    for (uint8_t n = 0; n < p->item_count; ++n) {
        if (!(p->items[i].flags & item_flag::DISABLED)) {
            p->current = i;
            return;
        }
        i = uint8_t((i + 1) % p->item_count);
    }
}

void prev_item(Panel* p) {
    if (!p->item_count) return;
    p->current = p->current == 0 ? uint8_t(p->item_count - 1) : uint8_t(p->current - 1);
    if (p->items[p->current].flags & item_flag::DISABLED)
        reoffer_event();
    else
        redraw_panel(p);
}

void next_item(Panel* p) {
    if (!p->item_count) return;
    p->current = uint8_t((p->current + 1) % p->item_count);
    if (p->items[p->current].flags & item_flag::DISABLED)
        reoffer_event();
    else
        redraw_panel(p);
}

void grid_left(Panel* p) { grid_horizontal(p, false); }
void grid_right(Panel* p) { grid_horizontal(p, true); }
void grid_up(Panel* p) { grid_vertical(p, true); }
void grid_down(Panel* p) { grid_vertical(p, false); }

void cancel_grid(Panel* p) {
    p->current = p->saved_index;
    close_panel(p);
}

void grid_save_index(Panel* grid) { grid->saved_index = grid->current; }

void grid_on_close(Panel* grid) {
    if (grid->variable) *grid->variable = grid->current;
    Panel* parent = topmost_panel();
    if (!parent) return;
    write_value(parent, grid_value(grid->items[grid->current].text));
    redraw_panel(parent);
}

void close_item(Panel* p, PanelItem*, uint16_t) { close_panel(p); }

void write_value(Panel* parent, const char* v) {
    char* t = parent->items[parent->current].text;
    for (;;) {
        while (*t && !is_field_mark(t)) ++t;
        if (!*t) return;
        t += 2;
        while (*t && !is_field_mark(t)) {
            while (*v == HOT) ++v;
            if (*v && !is_field_mark(v))
                *t = *v++;
            else
                *t = ' ';
            ++t;
        }
        if (!*t) return;
        t += 2;
        while (*v && !is_field_mark(v)) ++v;
        if (*v) v += 2;
    }
}

void value_list_toggle(Panel* list) {
    Panel* parent = opener;
    if (!parent || !list->variable || !list->current) return;
    *list->variable = uint8_t((*list->variable + 1) % list->current);
    write_value(parent, list->values[*list->variable]);
    redraw_panel(parent);
}

void refresh_value_fields(Panel* pd) {
    uint8_t keep = pd->current;
    for (uint8_t i = 0; i < pd->item_count; ++i) {
        const PanelItem& it = pd->items[i];
        if (!(it.flags & item_flag::CHILD) || !(it.child->flags & panel_flag::VALUE_LIST)) continue;
        const Panel* list = it.child;
        uint8_t v = *list->variable;
        if (v >= list->current) v = 0;
        pd->current = i;
        write_value(pd, list->values[v]);
    }
    pd->current = keep;
}

void refresh_grid_fields(Panel* pd) {
    uint8_t keep = pd->current;
    for (uint8_t i = 0; i < pd->item_count; ++i) {
        const PanelItem& it = pd->items[i];
        if (!(it.flags & item_flag::CHILD) || !is_value_grid(it.child)) continue;
        pd->current = i;
        write_value(pd, grid_value(it.child->items[it.child->current].text));
    }
    pd->current = keep;
}

void key_prev(Panel* p, const Event&, EventRecord*) { prev_item(p); }
void key_next(Panel* p, const Event&, EventRecord*) { next_item(p); }
void key_activate(Panel* p, const Event& ev, EventRecord*) { activate_current(p, ev.key); }
void key_open_child(Panel* p, const Event&, EventRecord*) { open_current_child(p); }
void key_close(Panel* p, const Event&, EventRecord*) { close_panel(p); }
void key_grid_left(Panel* p, const Event&, EventRecord*) { grid_left(p); }
void key_grid_right(Panel* p, const Event&, EventRecord*) { grid_right(p); }
void key_grid_up(Panel* p, const Event&, EventRecord*) { grid_up(p); }
void key_grid_down(Panel* p, const Event&, EventRecord*) { grid_down(p); }
void key_cancel_grid(Panel* p, const Event&, EventRecord*) { cancel_grid(p); }

constinit const KeyEntry keys_menu_bar[] = {
    {key_prev, key::LEFT},      {key_prev, key::CTRL_LEFT}, {key_next, key::RIGHT},
    {key_next, key::CTRL_RIGHT}, {key_open_child, key::DOWN}, {key_activate, key::ENTER},
    {nullptr, 0},
};
constinit const KeyEntry keys_pull_down[] = {
    {key_prev, key::UP}, {key_next, key::DOWN}, {key_activate, key::ENTER}, {key_close, key::ESC},
    {nullptr, 0},
};
constinit const KeyEntry keys_dialog[] = {
    {key_activate, key::ENTER},     {key_next, key::TAB},           {key_prev, key::LEFT},
    {key_next, key::RIGHT},         {do_nothing_event, key::DOWN}, {do_nothing_event, key::UP},
    {key_close, key::ESC},          {nullptr, 0},
};
constinit const KeyEntry keys_value_grid[] = {
    {key_grid_up, key::UP},     {key_grid_down, key::DOWN},    {key_grid_left, key::LEFT},
    {key_grid_right, key::RIGHT}, {key_activate, key::ENTER},  {key_cancel_grid, key::ESC},
    {do_nothing_event, key::ANY}, {nullptr, 0},
};

}  // namespace ui
