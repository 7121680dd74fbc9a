// Event dispatcher: records in a fixed pool whose slot order is the list order.
#include "ui/events.h"

#include "platform/services.h"
#include "ui/panel.h"
#include "ui/screen.h"

namespace ui {

namespace {

EventRecord pool[EVENT_POOL_SIZE];
uint8_t used;         // slots in use
uint8_t head;         // first slot of the active list
uint8_t top_bit = 0x80;
bool reoffer;
MouseCells last_mouse;
// Written at interrupt level: a single word store, read and cleared by the dispatcher.
volatile uint16_t posted_key = key::NONE;
volatile bool flush_on = true;  // written by the keyboard filter
void (*posted_step)();            // asked by a handler of the running dispatch

constexpr uint8_t REOFFER_LIMIT = 64;  // all items disabled must not loop for ever

bool key_matches(const EventRecord& r, uint16_t up) {
    if (r.key == 0) return false;
    if (r.key == key::ANY || r.key == up) return true;
    uint8_t ch = uint8_t(up);
    return ch != 0 && r.key == ch;
}

bool area_matches(const EventRecord& r, uint8_t col, uint8_t row) {
    return col >= r.left && col < r.right && row >= r.top && row < r.bottom;
}

}  // namespace

void reset_events() {
    used = head = 0;
    top_bit = 0x80;
    reoffer = false;
    posted_key = key::NONE;
    posted_step = nullptr;
}

void post_key(uint16_t k) { posted_key = k; }
void clear_posted_key() { posted_key = key::NONE; }

EventRecord* register_event(uint16_t k, EventHandler h, uint8_t left, uint8_t top,
                            uint8_t right, uint8_t bottom, Panel* panel) {
    if (used >= EVENT_POOL_SIZE) return nullptr;
    EventRecord& r = pool[used++];
    r = EventRecord{k, left, top, right, bottom, h, 0, scope::GLOBAL, panel, nullptr};
    return &r;
}

EventRecord* register_key(uint16_t k, EventHandler h, Panel* panel) {
    return register_event(k, h, 0, 0, 0, 0, panel);
}

EventRecord* register_area(EventHandler h, uint8_t left, uint8_t top, uint8_t right,
                           uint8_t bottom, Panel* panel) {
    EventRecord* r = register_event(0, h, left, top, right, bottom, panel);
    if (r) {
        r->item_number = 1;
        r->scope = scope::PANEL;
    }
    return r;
}

void remove_event(EventRecord* rec) {
    if (rec < pool || rec >= pool + used) return;  // not a pool slot (a dispatcher copy)
    uint8_t i = uint8_t(rec - pool);
    for (; i + 1 < used; ++i) pool[i] = pool[i + 1];
    --used;
}

void remove_panel_events(const Panel* panel) {
    uint8_t out = head;
    for (uint8_t i = head; i < used; ++i)
        if (pool[i].panel != panel) pool[out++] = pool[i];
    used = out;
}

namespace {
bool kept(const uint16_t* keeps, uint16_t k) {
    for (; keeps && *keeps; ++keeps)
        if (*keeps == key::ANY || *keeps == k) return true;
    return false;
}
}  // namespace

uint8_t save_event_list(const uint16_t* keeps) {
    uint8_t saved = head, end = used;
    head = used;
    for (uint8_t i = saved; i < end; ++i) {
        const EventRecord& r = pool[i];
        if (r.scope == scope::GLOBAL && !r.panel && r.key && kept(keeps, r.key)) register_key(r.key, r.handler, nullptr);
    }
    return saved;
}

void restore_event_list(uint8_t saved) {
    used = head;  // whatever the private list left behind goes with it
    head = saved;
    // The panels below the modal loop are in charge again: the redraw hook (the help window)
    // follows them, as it followed the loop's panel when that closed.
    redraw_hook(nullptr);
}

uint8_t event_count() { return uint8_t(used - head); }
EventRecord* event_at(uint8_t i) { return &pool[head + i]; }

void raise_level() {
    top_bit = uint8_t(top_bit >> 1 | top_bit << 7);
    for (uint8_t i = head; i < used; ++i)
        if (pool[i].scope & scope::PANEL) pool[i].scope |= top_bit;
}

void lower_level() {
    for (uint8_t i = head; i < used; ++i)
        if (pool[i].scope & scope::PANEL) pool[i].scope &= uint8_t(~top_bit | scope::PANEL);
    top_bit = uint8_t(top_bit << 1 | top_bit >> 7);
}

uint8_t top_level_bit() { return top_bit; }

Panel* topmost_panel() {
    for (uint8_t i = head; i < used; ++i)
        if ((pool[i].scope & 0x7F) == scope::PANEL) return pool[i].panel;
    return nullptr;
}

Panel* find_open_panel(uint16_t help_id) {
    for (uint8_t i = 0; i < used; ++i) {
        Panel* p = pool[i].panel;
        if (p && p->help_id == help_id && (p->flags & panel_flag::OPEN)) return p;
    }
    return nullptr;
}

void reoffer_event() { reoffer = true; }

void after_dispatch(void (*step)()) { posted_step = step; }

void dispatch_step() {
    posted_step = nullptr;
    dispatch_once();
    if (void (*step)() = posted_step) {
        posted_step = nullptr;  // a loop the step runs starts its own turns
        step();
    }
}

void flush_keyboard() {
    while (flush_on && svc::key_waiting()) svc::key_read();
}

void set_keyboard_flush(bool on) { flush_on = on; }

void reset_mouse() {
    bool present = svc::mouse_reset();
    set_mouse_present(present);
    if (present) svc::mouse_show();
    last_mouse = {0, 0xFF, 0xFF};
}

MouseCells read_mouse() {
    if (!mouse_present()) return {0, 0, 0};
    svc::MouseState m = svc::mouse_read();
    return {uint8_t(m.buttons), uint8_t(m.x / 8), uint8_t(m.y / 8)};
}

void set_mouse_position(uint8_t col, uint8_t row) {
    if (mouse_present()) svc::mouse_set_position(uint16_t(col * 8), uint16_t(row * 8));
}

void dispatch_once() {
    MouseCells m = read_mouse();
    // A press counts only when the button was up at the previous poll and the pointer has
    // not moved since.
    bool press = (m.buttons & 1) && !(last_mouse.buttons & 1) && m.col == last_mouse.col &&
                 m.row == last_mouse.row;
    last_mouse = m;
    Event ev{key::NONE, uint8_t(press ? 1 : 0), m.col, m.row};
    if (svc::key_waiting()) {
        ev.key = svc::key_read();
    } else if (posted_key != key::NONE) {
        ev.key = posted_key;
        posted_key = key::NONE;
    }
    bool have_key = uint8_t(ev.key) != 0xFF;
    if (!have_key && !press) return;
    uint16_t up = key::upper(ev.key);

    uint8_t mask = 0xFE;
    uint8_t reoffers = 0;
    for (;;) {
        bool matched = false;
        bool restart = false;
        for (uint8_t i = head; i < used; ++i) {
            const EventRecord& r = pool[i];
            bool by_key = have_key && key_matches(r, up);
            if (!by_key && !(press && area_matches(r, m.col, m.row))) continue;
            matched = true;
            if (r.scope & mask) continue;
            // The record may move while panels above it close: work on a copy that follows
            // the same level changes.
            EventRecord taker = r;
            if (taker.scope & scope::PANEL) {
                while (taker.scope & top_bit) {
                    Panel* top = topmost_panel();
                    uint8_t bit = top_bit;
                    if (!top) break;
                    close_panel(top);
                    if (top_bit == bit) break;
                    taker.scope &= uint8_t(~bit | scope::PANEL);
                }
            }
            flush_keyboard();
            reoffer = false;
            // A record taken by its mouse area sees the press, whatever key came with it.
            Event e = ev;
            if (!by_key) e.key = key::NONE;
            taker.handler(taker.panel, e, &taker);
            if (reoffer && ++reoffers < REOFFER_LIMIT) {
                reoffer = false;
                restart = true;
                break;
            }
            reoffer = false;
            return;
        }
        if (restart) continue;
        if (!matched || mask == 0x80) return;
        mask = uint8_t(mask << 1);
    }
}

}  // namespace ui
