// Help viewer: cell-height switching, the help window, and the walk over the help records.
#include "help/help_viewer.h"

#include "data/settings_block.h"
#include "help/help_menu.h"
#include "library/default_font.h"
#include "library/store.h"
#include "platform/bios_data.h"
#include "platform/platform.h"
#include "platform/vga.h"
#include "ui/screen.h"

namespace help {

void (*after_switch)() = [] {};

namespace {

using namespace ui;
using data::settings_block;

// Help record: length word (header included, 0 ends the object), panel word, selector byte.
constexpr uint8_t HEADER = 5;
constexpr uint8_t SEL_ANY_ITEM = 0x80, SEL_OPEN_ANYWHERE = 0x40, SEL_ITEM = 0x3F;
constexpr uint8_t ALIAS = 0xFF, PAGE_END = 0x00, INDENT = 0x01, ROW_END = 0x0D, TOGGLE = '~';

// The text area: 13 rows of 75 columns from row 29, column 4; the first two rows pass beside
// the window's picture and start at column 6 with 73 columns.
constexpr uint8_t TEXT_ROW = 29, TEXT_COL = 4, ROWS = 13, COLUMNS = 75;
constexpr uint8_t NARROW_ROWS = 2, NARROW_COL = 6, NARROW_COLUMNS = 73;
constexpr uint8_t TEXT_COLOUR = 75, HIGHLIGHT_COLOUR = 76;
constexpr char NOT_AVAILABLE[] = "Help for this item is not available yet!\rReally!";

constexpr uint8_t HELP_HEIGHT = 8, MIN_NORMAL_HEIGHT = 14;

uint8_t normal_height;  // 14 or 16 once the window is drawn; below 14 help is unavailable
uint8_t page;

const char help_title[] = "\xFF HELP Window \0"
                          "\xFF\x01\x01\x04\x01\x02\x03\x04\r\x05\x06\x07\x08";
WindowDef help_window = {&frame_help, 0, 27, 80, 15, help_title};

// Writes the help text area row by row; what passes the limits is not shown.
struct Writer {
    uint8_t row = 0, col = 0, colour = TEXT_COLOUR;
    uint8_t width() const { return row < NARROW_ROWS ? NARROW_COLUMNS : COLUMNS; }
    void put(uint8_t ch) {
        if (row < ROWS && col < width()) {
            uint8_t start = row < NARROW_ROWS ? NARROW_COL : TEXT_COL;
            put_cell(geometry.offset(uint8_t(start + col), uint8_t(TEXT_ROW + row)), ch, colour_of(colour));
        }
        ++col;
    }
    void end_row() {
        while (col < width()) put(' ');
        ++row;
        col = 0;
    }
};

struct Record {
    FarPtr at;      // the length word
    uint16_t length;
    uint16_t panel() const { return (at + 2).read16(); }
    uint8_t selector() const { return (at + 4).read8(); }
    FarPtr next() const { return at + length; }
};

Record record_at(FarPtr at) { return {at, at.read16()}; }

// The panel a record speaks of, when it applies to the current context.
Panel* context_of(const Record& r, Panel* top) {
    uint8_t sel = r.selector();
    Panel* p = (sel & SEL_OPEN_ANYWHERE) ? find_open_panel(r.panel()) : (top->help_id == r.panel() ? top : nullptr);
    if (!p) return nullptr;
    if (!(sel & SEL_ANY_ITEM) && (sel & SEL_ITEM) != p->current) return nullptr;
    return p;
}

// Draws page n of the text from `text` to `end` (0-terminated pages). Returns false, drawing
// nothing, when the text has no page n.
bool draw_page(FarPtr text, FarPtr end, uint8_t n, Writer& w) {
    for (; n > 0 && text.linear < end.linear; text = text + 1)
        if (text.read8() == PAGE_END) --n;
    if (n > 0 || text.linear >= end.linear) return false;
    for (; text.linear < end.linear; text = text + 1) {
        uint8_t b = text.read8();
        if (b == PAGE_END) break;
        if (b == TOGGLE) {
            w.colour = w.colour == TEXT_COLOUR ? HIGHLIGHT_COLOUR : TEXT_COLOUR;
        } else if (b == ROW_END) {
            w.end_row();
        } else if (b == INDENT) {
            text = text + 1;
            w.end_row();
            for (uint8_t k = text.read8(); k > 0; --k) w.put(' ');
        } else {
            w.put(b);
        }
    }
    return true;
}

void set_cell_height(uint8_t h) {
    using namespace vga;
    uint16_t crtc = crtc_port();
    bda::write8(VESK_BDA_OFF(char_height), h);
    platform::irq_disable();
    update_indexed(crtc, crtc::MAX_SCAN_LINE, crtc::MAX_SCAN_KEEP, uint8_t(h - 1));
    write_indexed(crtc, crtc::CURSOR_END, uint8_t(h - 1));
    write_indexed(crtc, crtc::CURSOR_START, uint8_t(h - 2));
    platform::irq_enable();
}

}  // namespace

uint8_t current_page() { return page; }
bool available() { return normal_height >= MIN_NORMAL_HEIGHT; }

void help_refresh(Panel*) {
    Panel* top = topmost_panel();
    if (!top) return;
    hide_mouse();
    Writer w;
    bool drawn = false;
    lib::Found help = lib::library_find(lib::KIND_HELP_TEXT, 0);
    if (help.found) {
        for (Record r = record_at(help.data); r.length >= HEADER; r = record_at(r.next())) {
            if (!context_of(r, top)) continue;
            Record text = r;
            while ((text.at + HEADER).read8() == ALIAS && text.length > HEADER) {
                Record following = record_at(text.next());
                if (following.length < HEADER) break;
                text = following;
            }
            FarPtr start = text.at + HEADER, end = text.next();
            if (!draw_page(start, end, page, w)) {
                // The first text decides the page number; later ones show their first page.
                if (!drawn) page = 0;
                draw_page(start, end, 0, w);
            }
            drawn = true;
        }
    }
    if (!drawn) {
        for (const char* s = NOT_AVAILABLE; *s; ++s)
            if (*s == '\r')
                w.end_row();
            else
                w.put(uint8_t(*s));
        w.end_row();
    }
    while (w.row < ROWS) w.end_row();
    show_mouse();
}

void help_switch() {
    if (!available()) return;
    bool on = settings_block.help_on;
    redraw_hook = on ? help_refresh : do_nothing_panel;
    uint8_t height = on ? HELP_HEIGHT : normal_height;
    // The fonts follow a new height only: with help off at start and after a Screen Mode
    // switch, the caller has just built them for the height the cells keep.
    bool new_height = bda::read8(VESK_BDA_OFF(char_height)) != height;
    set_cell_height(height);
    if (new_height) {
        lib::build_default_font();
        after_switch();
    }
    help_refresh();
}

void draw_help_window() {
    normal_height = uint8_t(bda::read8(VESK_BDA_OFF(char_height)));
    if (!available()) return;
    help_window.rows = normal_height >= 16 ? 18 : 15;
    swap_palette(2, colour::PLAIN_PALETTE, 12);
    if (open_window(help_window)) drop_window();  // the drawing stays in video memory
    swap_palette(2, colour::PLAIN_PALETTE, 12);
    help_switch();
}

void help_next_page() {
    if (!settings_block.help_on || !available()) return;
    ++page;
    help_refresh();
}

void help_prev_page() {
    if (!settings_block.help_on || !available() || page == 0) return;
    --page;
    help_refresh();
}

void help_key(Panel*, const Event&, EventRecord*) {
    settings_block.help_on = uint8_t(!settings_block.help_on);
    help_switch();
    refresh_value_fields(&help_menu);
    if (help_menu.flags & panel_flag::OPEN) redraw_panel(&help_menu);
}

void help_item_toggle(Panel* list) {
    uint8_t on = uint8_t(!settings_block.help_on);
    settings_block.help_on = on;
    help_switch();
    // The engine's toggle advances by one: start it one before the new state.
    *list->variable = uint8_t(!on);
    value_list_toggle(list);
}

void prev_page_key(Panel*, const Event&, EventRecord*) { help_prev_page(); }
void next_page_key(Panel*, const Event&, EventRecord*) { help_next_page(); }

}  // namespace help
