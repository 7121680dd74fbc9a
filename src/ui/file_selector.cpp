// The file selector: focus cycle, list drawing, keys and mouse.
//
// The selector panel's three items (the "Name" and "Files" labels and an empty one) all have
// the caller's button panel as child, and the panel stays in pulled-down mode, so the
// buttons are open whatever the focus. The focus is the selector's current item (0 name
// field, 1 list, 2 buttons, then the button panel's current button). A focus change closes
// the buttons and opens them again; their before-open callback installs the key list of
// the new focus, so the editing keys act only while the field has the focus.
#include "ui/file_selector.h"

#include "platform/platform.h"
#include "platform/services.h"
#include "ui/file_list.h"
#include "ui/file_selector_state.h"

namespace ui {

namespace {

constexpr uint8_t SELECTOR_PALETTE = 39;  // swapped onto 2..12
constexpr uint8_t SELECTOR_PALETTE_COUNT = 11;
constexpr uint8_t BUTTON_UNSELECTED = 50;  // swapped onto 16 while the buttons lack the focus
// The scroll bar's colour is nowhere given; it takes 79, the free entry among the list's.
constexpr uint8_t C_DETAILS = 74, C_CURRENT = 77, C_ENTRY = 78, C_SCROLL_BAR = 79,
                  C_CURRENT_UNFOCUSED = 80;

constexpr uint8_t FIELD_COL = 3, FIELD_ROW = 3;
constexpr uint8_t LIST_COL = 3, LIST_ROW = 6, LIST_ROWS = 8, COLUMN = 15, SECOND_COL = 19;
constexpr uint8_t SCROLL_ROW = 14, SCROLL_WIDTH = 31, DETAILS_ROW = 16, DETAILS_COL = 1;
constexpr uint16_t PAGE = 2 * LIST_ROWS;
constexpr uint8_t INTERRUPT_CRITICAL_ERROR = 0x24;

enum Focus : uint8_t { NAME = 0, LIST = 1, BUTTONS = 2 };

bool result, buttons_dimmed;
uint8_t focus_positions;
EventHandler saved_accept;

void selector_after_open(Panel* p);
void key_tab(Panel*, const Event&, EventRecord*);
void key_back_tab(Panel*, const Event&, EventRecord*);

char t_name[] = "&Name  ";
char t_files[] = "&Files ";
char t_none[] = "";
PanelItem selector_items[] = {
    {item_flag::CHILD, nullptr, nullptr, key::ALT_N, 3, 2, t_name},
    {item_flag::CHILD, nullptr, nullptr, key::ALT_F, 3, 5, t_files},
    {item_flag::CHILD, nullptr, nullptr, 0, 0, 0, t_none},
};
constinit const KeyEntry selector_keys[] = {
    {key_tab, key::TAB}, {key_back_tab, key::SHIFT_TAB}, {nullptr, 0}};
WindowDef selector_window;
Panel selector = {selector_after_open, do_nothing_panel, do_nothing_panel, LIST,
                  panel_flag::CALLBACKS | panel_flag::WINDOW | panel_flag::KEYS, selector_keys,
                  selector_items, 3, &selector_window, nullptr, nullptr, 0};

InputLine& field() { return *fs::params->name_field; }

uint8_t focus() {
    return selector.current < BUTTONS ? selector.current : uint8_t(BUTTONS + fs::params->buttons->current);
}

// Writes n characters at a place of the selector's window.
void put_text(uint8_t col, uint8_t row, uint8_t colour, const char* s, uint8_t n) {
    uint16_t off = uint16_t(top_window_offset() + row * geometry.stride() + col * 2);
    uint8_t attr = colour_of(colour);
    for (uint8_t i = 0; i < n; ++i) put_cell(uint16_t(off + i * 2), uint8_t(s[i]), attr);
}

void show_field() {
    if (selector.current == NAME) {
        draw_input_line();
    } else {
        input_line_to_end();
        hide_cursor();
    }
}

// --- list moves ---------------------------------------------------------------------------

void list_home() { fs::current = fs::first = 0; }

void list_end() {
    fs::current = fs::count ? uint16_t(fs::count - 1) : 0;
    uint16_t first = uint16_t(fs::current & ~(PAGE - 1));
    if (!(fs::current & LIST_ROWS)) first = first >= LIST_ROWS ? uint16_t(first - LIST_ROWS) : 0;
    fs::first = first;
}

void scroll_back() {
    if (fs::current < fs::first) fs::first = uint16_t(fs::first - LIST_ROWS);
}

void scroll_on() {
    if (fs::current >= fs::first + PAGE) fs::first = uint16_t(fs::first + LIST_ROWS);
}

void list_up() {
    if (!fs::current) {
        fs::first = 0;
        return;
    }
    --fs::current;
    scroll_back();
}

void list_down() {
    if (fs::current + 1u >= fs::count) return list_end();
    ++fs::current;
    scroll_on();
}

void list_left() {
    if (fs::current < LIST_ROWS) return list_home();
    fs::current = uint16_t(fs::current - LIST_ROWS);
    scroll_back();
}

void list_right() {
    if (fs::current + LIST_ROWS >= fs::count) return list_end();
    fs::current = uint16_t(fs::current + LIST_ROWS);
    scroll_on();
}

// The last component of the field's directory ("SUB" of "C:\SUB\*.FNT"), 0-terminated.
void last_component(char out[13]) {
    char* text = field().buffer;
    uint8_t end = 0;
    for (uint8_t i = 0; i < field().length && i < PATH_TEXT; ++i)
        if (text[i] == '\\') end = i;
    uint8_t start = end;
    while (start && text[start - 1] != '\\' && text[start - 1] != ':') --start;
    uint8_t n = 0;
    for (; start + n < end && n < 12; ++n) out[n] = text[start + n];
    out[n] = 0;
}

bool same_name(const char* a, const char* b) {
    for (; *a == *b; ++a, ++b)
        if (!*a) return true;
    return false;
}

// Enters the directory entry under the cursor; going up selects the directory left.
void change_directory() {
    FileEntry e = file_entry(fs::params->entry_segment, fs::current);
    bool up = e.name[0] == '.';
    char left[13];
    last_component(left);
    fs::reload(e.name);
    input_line_to_end();
    for (uint16_t i = 0; up && i < fs::count; ++i) {
        if (same_name(file_entry(fs::params->entry_segment, i).name, left)) {
            fs::current = i;
            fs::first = uint16_t(i & ~(PAGE - 1));
            break;
        }
    }
    fs::draw_list();
}

void list_enter() {
    if (!fs::count) return;
    if (is_directory(file_entry(fs::params->entry_segment, fs::current)))
        change_directory();
    else
        fs::set_focus(BUTTONS);
}

template <void (*Move)()>
void list_key(Panel*, const Event&, EventRecord*) {
    Move();
    fs::draw_list();
}

constinit const KeyEntry list_keys[] = {
    {list_key<list_up>, key::UP},      {list_key<list_down>, key::DOWN},
    {list_key<list_left>, key::LEFT},  {list_key<list_right>, key::RIGHT},
    {list_key<list_home>, key::HOME},  {list_key<list_end>, key::END},
    {[](Panel*, const Event&, EventRecord*) { list_enter(); }, key::ENTER},
    {nullptr, 0},
};

// --- focus ------------------------------------------------------------------------------

void key_tab(Panel*, const Event&, EventRecord*) { fs::set_focus(uint8_t((focus() + 1) % focus_positions)); }
void key_back_tab(Panel*, const Event&, EventRecord*) {
    fs::set_focus(uint8_t((focus() + focus_positions - 1) % focus_positions));
}
void key_to_name(Panel*, const Event&, EventRecord*) { fs::set_focus(NAME); }
void key_to_list(Panel*, const Event&, EventRecord*) { fs::set_focus(LIST); }

// Keys of the name field that its any-key entry would otherwise take.
constinit const KeyEntry field_focus_keys[] = {
    {key_tab, key::TAB}, {key_back_tab, key::SHIFT_TAB}, {key_to_name, key::ALT_N}, {key_to_list, key::ALT_F},
    {nullptr, 0}};

void field_enter(Panel*, const Event&, EventRecord*) {
    fs::reload();
    fs::set_focus(LIST);
}

// The buttons' before-open callback: what the new focus needs.
void buttons_before_open(Panel* b) {
    bool dim = selector.current < BUTTONS;
    if (dim != buttons_dimmed) {
        swap_palette(colour::SELECTED_BUTTON, BUTTON_UNSELECTED, 1);
        buttons_dimmed = dim;
    }
    if (selector.current == NAME) {
        register_panel_keys(field_focus_keys, b);
        b->keys = keys_input_line;
    } else {
        b->keys = selector.current == LIST ? list_keys : fs::params->button_keys;
    }
    fs::draw_list();
    show_field();
}

// --- mouse ------------------------------------------------------------------------------

void field_clicked(Panel*, const Event& ev, EventRecord*) {
    if (focus() == NAME) return field_enter(nullptr, ev, nullptr);
    InputLine& f = field();
    uint16_t at = uint16_t(f.scroll + ev.col - (selector_window.col + FIELD_COL));
    uint16_t n = f.length;
    while (n && f.buffer[n - 1] == ' ') --n;
    if (at <= n && at < f.length) {
        f.cursor = at;
        f.flags |= input_flag::MOVED;
    } else {
        input_line_to_end();
    }
    fs::set_focus(NAME);
}

void list_clicked(Panel*, const Event& ev, EventRecord*) {
    uint8_t x = uint8_t(ev.col - (selector_window.col + LIST_COL));
    uint16_t i = uint16_t(fs::first + ev.row - (selector_window.row + LIST_ROW) + (x > COLUMN ? LIST_ROWS : 0));
    if (x == COLUMN || i >= fs::count) return fs::set_focus(focus());  // the separator, an empty place
    bool again = i == fs::current;
    fs::current = i;
    if (again && is_directory(file_entry(fs::params->entry_segment, i))) change_directory();
    fs::set_focus(LIST);
}

void scroll_clicked(Panel*, const Event& ev, EventRecord*) {
    uint8_t p = uint8_t(ev.col - (selector_window.col + LIST_COL));
    if (p == 0) {
        list_left();
    } else if (p == SCROLL_WIDTH - 1) {
        list_right();
    } else if (fs::count) {
        fs::current = uint16_t(uint32_t(fs::count - 1) * p / (SCROLL_WIDTH - 2));
        fs::first = uint16_t(fs::current & ~(PAGE - 1));
    }
    fs::set_focus(LIST);
}

void selector_after_open(Panel* p) {
    uint8_t x = selector_window.col, y = selector_window.row;
    uint8_t left = uint8_t(x + LIST_COL), right = uint8_t(left + SCROLL_WIDTH);
    register_area(field_clicked, uint8_t(x + FIELD_COL), uint8_t(y + FIELD_ROW),
                  uint8_t(x + FIELD_COL + field().width), uint8_t(y + FIELD_ROW + 1), p);
    register_area(list_clicked, left, uint8_t(y + LIST_ROW), right, uint8_t(y + LIST_ROW + LIST_ROWS), p);
    register_area(scroll_clicked, left, uint8_t(y + SCROLL_ROW), right, uint8_t(y + SCROLL_ROW + 1), p);
}

}  // namespace

namespace fs {

const FileSelectorParams* params;
uint16_t current, count, first;

void reload(const char* subdir) {
    InputLine& f = field();
    count = read_directory(f.buffer, f.length, params->default_mask, params->entry_segment, subdir);
    if (current >= count) current = first = 0;
}

void set_focus(uint8_t f) {
    close_panel(params->buttons);
    if (f < BUTTONS) {
        selector.current = f;
    } else {
        selector.current = BUTTONS;
        params->buttons->current = uint8_t(f - BUTTONS);
    }
    open_current_child(&selector);
}

void draw_list() {
    hide_mouse();
    draw_input_line();
    hide_cursor();
    char text[46];
    for (uint8_t row = 0; row < LIST_ROWS; ++row) {
        for (uint8_t column = 0; column < 2; ++column) {
            uint16_t i = uint16_t(first + row + column * LIST_ROWS);
            uint8_t colour = C_ENTRY;
            if (i == current) colour = selector.current == LIST ? C_CURRENT : C_CURRENT_UNFOCUSED;
            for (char& c : text) c = ' ';
            if (i < count) entry_text(file_entry(params->entry_segment, i), text);
            put_text(column ? SECOND_COL : LIST_COL, uint8_t(LIST_ROW + row), colour, text, COLUMN);
        }
        put_text(LIST_COL + COLUMN, uint8_t(LIST_ROW + row), params->separator_colour,
                 reinterpret_cast<const char*>(&params->separator), 1);
    }
    for (char& c : text) c = ' ';
    if (count) details_text(file_entry(params->entry_segment, current), params->left_arrow, params->right_arrow, text);
    put_text(DETAILS_COL, DETAILS_ROW, C_DETAILS, text, sizeof text);
    char bar[SCROLL_WIDTH];
    bar[0] = char(params->left_arrow);
    for (uint8_t i = 1; i + 1 < SCROLL_WIDTH; ++i) bar[i] = char(params->scroll_fill);
    bar[SCROLL_WIDTH - 1] = char(params->right_arrow);
    if (count > 1) bar[1 + uint32_t(current) * (SCROLL_WIDTH - 3) / (count - 1)] = char(params->scroll_thumb);
    put_text(LIST_COL, SCROLL_ROW, C_SCROLL_BAR, bar, SCROLL_WIDTH);
    show_mouse();
}

}  // namespace fs

namespace {
void open_selector(Panel* p) {
    open_panel(p);
    if (!(p->flags & panel_flag::OPEN)) end_selector(false);  // no room for its window
}
}  // namespace

bool select_file(const FileSelectorParams& p) {
    fs::params = &p;
    FarAddr saved_handler = svc::dos_get_vector(INTERRUPT_CRITICAL_ERROR);
    svc::dos_set_vector(INTERRUPT_CRITICAL_ERROR, platform::critical_error_entry());
    swap_palette(2, SELECTOR_PALETTE, SELECTOR_PALETTE_COUNT);

    Panel* b = p.buttons;
    for (PanelItem& it : selector_items) it.child = b;
    b->flags |= panel_flag::CALLBACKS | panel_flag::KEYS;
    b->before_open = buttons_before_open;
    b->after_open = b->on_close = do_nothing_panel;
    focus_positions = uint8_t(b->item_count + BUTTONS);
    saved_accept = input_accept;
    input_accept = field_enter;
    set_input_line(p.name_field);
    selector_window = *p.window;

    fs::reload();
    buttons_dimmed = false;
    selector.current = LIST;
    selector.flags |= panel_flag::PULLED_DOWN;
    result = false;
    // Alone; the caller's button handlers end it (`end_selector` closes the panel).
    run_modal(Modal{&selector, KEEP_NONE, open_selector, nullptr});

    input_accept = saved_accept;
    svc::dos_set_vector(INTERRUPT_CRITICAL_ERROR, saved_handler);
    return result;
}

void end_selector(bool accepted) {
    if (buttons_dimmed) swap_palette(colour::SELECTED_BUTTON, BUTTON_UNSELECTED, 1);
    buttons_dimmed = false;
    swap_palette(2, SELECTOR_PALETTE, SELECTOR_PALETTE_COUNT);
    hide_cursor();
    close_panel(fs::params->buttons);
    close_panel(&selector);
    result = accepted;
}

void current_entry_name(char out[13]) {
    out[0] = 0;
    if (!fs::count) return;
    FileEntry e = file_entry(fs::params->entry_segment, fs::current);
    for (uint8_t i = 0; i < 13; ++i) out[i] = e.name[i];
    out[12] = 0;
}

}  // namespace ui
