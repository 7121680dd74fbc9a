// Font Editor: the Editor window's buttons and keys, the mouse on the grid and the ASCII
// table, arming, the current character, and the editor's own event loop.
#include "fonttools/font_tools.h"

#include "data/panel_ids.h"
#include "data/settings_block.h"
#include "fonttools/editor_parts.h"
#include "help/help_viewer.h"
#include "platform/bios_data.h"
#include "selectors/ascii_table.h"
#include "selectors/char_marks.h"
#include "selectors/objects.h"
#include "selectors/selector.h"
#include "ui/dialog.h"

namespace fonttools {

namespace editor {
EditState state;
Glyph glyph;
FarPtr font;
}  // namespace editor

using namespace ui;
using namespace editor;

namespace {

// The buttons, in the order of the items below.
enum Button : uint8_t {
    B_COPY, B_COMBINE, B_SHIFT_MODE,
    B_MIRROR_X, B_UP, B_MIRROR_Y, B_LEFT, B_DOWN, B_RIGHT,
    B_ROWS, B_REMOVE, B_INSERT,
    B_SCOPE, B_CLEAR, B_INVERT,
    B_FILL, B_UNDO, B_RETURN,
    BUTTON_COUNT,
};

Tool tool_of(uint8_t b) {
    switch (b) {
        case B_MIRROR_X: return Tool::mirror_x;
        case B_UP: return Tool::shift_up;
        case B_MIRROR_Y: return Tool::mirror_y;
        case B_LEFT: return Tool::shift_left;
        case B_DOWN: return Tool::shift_down;
        case B_RIGHT: return Tool::shift_right;
        case B_REMOVE: return Tool::remove;
        case B_INSERT: return Tool::insert;
        case B_CLEAR: return Tool::clear;
        case B_INVERT: return Tool::invert;
        case B_FILL: return Tool::fill;
        default: return Tool::none;
    }
}

char t_copy[] = " &* ", t_combine[] = " PUT ", t_shift_mode[] = " ROL ";
char t_mirror_x[] = " &X~&f ", t_up[] = " &U~&p ", t_mirror_y[] = " &Y~&f ";
char t_left[] = " &\x11~&\xC4 ", t_down[] = " &D~&n ", t_right[] = " ~&\xC4~&\x10 ";
char t_rows[] = " ~R ", t_remove[] = " ~Dl ", t_insert[] = " ~Ins ";
char t_scope[] = " A ", t_clear[] = " &C~&l&r ", t_invert[] = " &I~&n ";
char t_fill[] = "  &Fill  ", t_undo[] = " ~Undo ", t_return[] = " &Return   ";

// The texts of the combine and shift-mode buttons cycle through this table: the next value
// follows the first entry that begins with the current value's first letter.
constexpr char CYCLE[] = "PUTOR ANDXORPUTROLCLRROL";

void cycle(char* label) {
    for (uint8_t i = 0; i + 3u < sizeof CYCLE; i = uint8_t(i + 3))
        if (CYCLE[i] == label[1]) {
            for (uint8_t k = 0; k < 3; ++k) label[1 + k] = CYCLE[i + 3 + k];
            return;
        }
}

void button(Panel* p, PanelItem* it, uint16_t key);

constexpr uint8_t TOOL = item_flag::BUTTON | item_flag::ON_PRESS;
constexpr uint16_t KEY_GRAY_STAR = 0x372A, KEY_SLASH = 0x352F;

PanelItem items[BUTTON_COUNT] = {
    {TOOL, button, nullptr, KEY_GRAY_STAR, 14, 2, t_copy},
    {TOOL, button, nullptr, KEY_SLASH, 13, 4, t_combine},
    {TOOL, button, nullptr, key::letter(0x12, 'E'), 13, 5, t_shift_mode},
    {TOOL, button, nullptr, key::letter(0x2D, 'X'), 1, 7, t_mirror_x},
    {TOOL, button, nullptr, key::letter(0x11, 'W'), 7, 7, t_up},
    {TOOL, button, nullptr, key::letter(0x15, 'Y'), 13, 7, t_mirror_y},
    {TOOL, button, nullptr, key::letter(0x1E, 'A'), 1, 9, t_left},
    {TOOL, button, nullptr, key::letter(0x1F, 'S'), 7, 9, t_down},
    {TOOL, button, nullptr, key::letter(0x20, 'D'), 13, 9, t_right},
    {TOOL, button, nullptr, key::TAB, 1, 11, t_rows},
    {TOOL, button, nullptr, key::DEL, 6, 11, t_remove},
    {TOOL, button, nullptr, key::INS, 12, 11, t_insert},
    {TOOL, button, nullptr, key::letter(0x10, 'Q'), 1, 13, t_scope},
    {TOOL, button, nullptr, key::letter(0x2E, 'C'), 6, 13, t_clear},
    {TOOL, button, nullptr, key::letter(0x17, 'I'), 13, 13, t_invert},
    {TOOL, button, nullptr, key::letter(0x21, 'F'), 1, 15, t_fill},
    {TOOL, button, nullptr, key::BACKSPACE, 11, 15, t_undo},
    {TOOL, button, nullptr, key::ESC, 4, 18, t_return},
};

void editor_key(Panel* p, const Event& ev, EventRecord*);

constinit const KeyEntry editor_keys[] = {
    {editor_key, key::PAD_UP},   {editor_key, key::PAD_DOWN}, {editor_key, key::PAD_LEFT}, {editor_key, key::PAD_RIGHT},
    {editor_key, key::UP},  {editor_key, key::DOWN}, {editor_key, key::LEFT}, {editor_key, key::RIGHT},
    {editor_key, key::HOME}, {editor_key, key::END}, {editor_key, key::PGUP}, {editor_key, key::PGDN},
    {editor_key, key::ENTER}, {editor_key, key::SPACE},
    {editor_key, '0'}, {editor_key, '1'}, {editor_key, '2'}, {editor_key, '3'}, {editor_key, '4'},
    {editor_key, '5'}, {editor_key, key::GRAY_MINUS}, {editor_key, key::GRAY_PLUS},
    {editor_key, key::letter(0x16, 'U')}, {editor_key, key::letter(0x13, 'R')},
    {do_nothing_event, key::ANY}, {nullptr, 0},
};

// Body: "Preview:" and four rows of nine characters of the four preview codes.
WindowDef editor_window = {&frame_solid, 35, 2, 19, 19,
                           "\xFF Editor \0"
                           "Preview:\r"
                           "\x13\x13\x13\x13\x13\x13\x13\x13\x13\r"
                           "\x14\x14\x14\x14\x14\x14\x14\x14\x14\r"
                           "\x15\x15\x15\x15\x15\x15\x15\x15\x15\r"
                           "\x16\x16\x16\x16\x16\x16\x16\x16\x16"};

// The window is opened by the editor itself (FOREIGN_WINDOW): the engine's click area for it
// would cover the Char window's left frame column with the shadow's columns.
Panel editor_panel = {nullptr, nullptr, nullptr, 0, panel_flag::WINDOW | panel_flag::FOREIGN_WINDOW | panel_flag::KEYS, editor_keys, items,
                      BUTTON_COUNT, &editor_window, nullptr, nullptr, 0, data::FONT_EDITOR};

// --- What a change redraws ------------------------------------------------------------

void glyph_changed() {
    write_glyph(font, selectors::current_char, glyph);
    show_glyph();
    draw_grid();
}

// Another character (or the same one changed from the table): its glyph, the undo buffer
// unless copy mode is on, the grid, the preview and the table.
void character_changed() {
    glyph = read_glyph(font, selectors::current_char);
    load_undo(state, glyph);
    show_glyph();
    draw_grid();
    selectors::draw_ascii_table(TABLE_COL);
}

void move_character(int8_t step) {
    selectors::move_current_char(TABLE_COL, step);
    character_changed();
}

// --- Buttons --------------------------------------------------------------------------

void set_pressed(uint8_t b, bool on) {
    uint8_t& f = items[b].flags;
    f = uint8_t(on ? f | item_flag::PRESSED : f & ~item_flag::PRESSED);
}

void disarm() {
    if (state.armed == Tool::none) return;
    for (uint8_t b = 0; b < BUTTON_COUNT; ++b) set_pressed(b, false);
    state.armed = Tool::none;
}

// Scope "?" shows itself in the labels of the tools it affects: each "~" becomes "&".
constexpr uint8_t SCOPED[] = {B_MIRROR_X, B_UP, B_MIRROR_Y, B_LEFT, B_DOWN, B_RIGHT, B_CLEAR, B_INVERT};
const char* const SCOPED_LABELS[] = {" &X~&f ", " &U~&p ", " &Y~&f ", " &\x11~&\xC4 ",
                                     " &D~&n ", " ~&\xC4~&\x10 ", " &C~&l&r ", " &I~&n "};

void show_scope() {
    t_scope[1] = state.part ? '?' : 'A';
    for (uint8_t i = 0; i < sizeof SCOPED; ++i) {
        char* out = items[SCOPED[i]].text;
        for (const char* in = SCOPED_LABELS[i]; *in; ++in, ++out) *out = *in == TOGGLE && state.part ? HOT : *in;
    }
}

void perform(Tool t, bool whole) {
    apply_tool(t, glyph, state, whole);
    glyph_changed();
}

void button(Panel* p, PanelItem* it, uint16_t key) {
    uint8_t b = uint8_t(it - items);
    Tool t = tool_of(b);
    switch (b) {
        case B_COPY:
            toggle_copy_mode(state, glyph);
            for (uint8_t k = 0; k < 4; ++k) t_undo[2 + k] = (state.copy_mode ? "Copy" : "Undo")[k];
            break;
        case B_COMBINE:
            cycle(t_combine);
            state.combine = t_combine[1] == 'P' ? Combine::put : t_combine[1] == 'O' ? Combine::or_
                          : t_combine[1] == 'A' ? Combine::and_ : Combine::xor_;
            break;
        case B_SHIFT_MODE:
            cycle(t_shift_mode);
            state.clr = t_shift_mode[1] == 'C';
            break;
        case B_ROWS:
            state.columns = !state.columns;
            t_rows[2] = state.columns ? 'C' : 'R';
            break;
        case B_SCOPE:
            state.part = !state.part;
            show_scope();
            break;
        case B_UNDO: perform(Tool::undo, true); break;
        case B_RETURN: close_panel(p); return;
        default:
            if (key != key::NONE) {
                perform(t, !state.part);
            } else if (has_scope(t) && !state.part) {
                // A click performs the whole-glyph tools at once in scope A ...
                perform(t, true);
            } else {
                // ... and arms the others: the next grid click performs it there.
                bool again = state.armed == t;
                disarm();
                if (!again) {
                    state.armed = t;
                    set_pressed(b, true);
                }
            }
    }
    draw_items(p);
}

// --- Keys -----------------------------------------------------------------------------

Move arrow_move(uint8_t scan) {
    switch (scan) {
        case 0x48: return Move::up;
        case 0x50: return Move::down;
        case 0x4B: return Move::left;
        default: return Move::right;
    }
}

constexpr int8_t char_step(Move m) {
    return m == Move::up ? -16 : m == Move::down ? 16 : m == Move::left ? -1 : 1;
}

void editor_key(Panel* p, const Event& ev, EventRecord*) {
    uint16_t k = ev.key;
    uint8_t scan = uint8_t(k >> 8), ch = uint8_t(k);
    uint8_t shift = bda::read8(VESK_BDA_OFF(kbd_flags)) & 0x03;  // bit 0 right, bit 1 left
    bool arrow = scan == 0x48 || scan == 0x50 || scan == 0x4B || scan == 0x4D;
    // Keypad arrows with Shift (and NumLock off) arrive with their digit.
    if (arrow && (ch == 0 || shift)) {
        Move m = arrow_move(scan);
        if (shift & 0x01) {
            draw_step(state, glyph, m);
            glyph_changed();
        } else if (shift) {
            move_character(char_step(m));
        } else if (move_cursor(state, glyph.height, m)) {
            draw_grid();
        }
        return;
    }
    // Letters are matched in the dispatcher's form: r and R alike.
    switch (key::upper(k)) {
        case key::HOME: move_cursor(state, glyph.height, Move::home); break;
        case key::END: move_cursor(state, glyph.height, Move::end); break;
        case key::PGUP: move_cursor(state, glyph.height, Move::page_up); break;
        case key::PGDN: move_cursor(state, glyph.height, Move::page_down); break;
        case key::ENTER: state.baseline ^= uint32_t(1) << state.row; break;
        case key::GRAY_MINUS: move_character(-1); return;
        case key::GRAY_PLUS: move_character(1); return;
        case key::letter(0x16, 'U'): button(p, &items[B_UNDO], k); return;
        case key::letter(0x13, 'R'): close_panel(p); return;
        default:
            if (pixel_key(state, glyph, char(ch))) glyph_changed();
            return;
    }
    draw_grid();
}

// --- Mouse ----------------------------------------------------------------------------

void char_click(Panel*, const Event& ev, EventRecord*) {
    uint8_t h = glyph.height;
    if (ev.row == CHAR_TOP || ev.row == CHAR_BOTTOM) {
        if (move_cursor(state, h, ev.row == CHAR_TOP ? Move::page_up : Move::page_down)) draw_grid();
        return;
    }
    int16_t r = int16_t(state.top + (ev.row - GRID_ROW) - grid_offset(h));
    if (r < 0 || r >= h) return;  // the blank rows above or below a low glyph
    if (ev.col == CHAR_LEFT || ev.col == CHAR_RIGHT) {
        state.baseline ^= uint32_t(1) << r;
        draw_grid();
        return;
    }
    // The clicked pixel toggles, or the armed tool acts there; the cursor goes back to
    // where it was.
    uint8_t row = state.row, col = state.col;
    state.row = uint8_t(r);
    state.col = uint8_t((ev.col - GRID_COL) / 3);
    if (state.armed == Tool::none)
        pixel_key(state, glyph, ' ');
    else
        apply_tool(state.armed, glyph, state, false);
    state.row = row;
    state.col = col;
    if (state.armed != Tool::none) {
        disarm();
        draw_items(&editor_panel);
    }
    glyph_changed();
}

void table_click(Panel*, const Event& ev, EventRecord*) {
    selectors::ascii_table_click(TABLE_COL, ev);
    // A new current character, marks, or a cleared block: the glyph is read again.
    character_changed();
}

// --- Opening and closing ----------------------------------------------------------------

void (*saved_after_switch)();
void after_help_switch() {
    if (saved_after_switch) saved_after_switch();
    show_glyph();
}

bool animated, shown;

// The Char window slides in, the Editor window opens with its panel and the areas of the
// grid and the table.
void open_editor(Panel*) {
    animated = data::settings_block.scroll_windows == data::option::ON_FIRST_ON;
    toggle_selection_swap();
    draw_char_window_into_scratch();
    slide_in(animated);
    shown = open_window(editor_window);
    if (shown) open_panel(&editor_panel);
    register_area(char_click, CHAR_LEFT, CHAR_TOP, uint8_t(CHAR_RIGHT + 1), uint8_t(CHAR_BOTTOM + 1), &editor_panel);
    register_area(table_click, TABLE_COL, CHAR_TOP, uint8_t(TABLE_COL + 35), uint8_t(CHAR_BOTTOM + 1), &editor_panel);
    // Over the Editor window's shadow.
    draw_char_window();
    show_glyph();
    selectors::draw_ascii_table(TABLE_COL);
    saved_after_switch = help::after_switch;
    help::after_switch = after_help_switch;
}

void close_editor(Panel*) {
    help::after_switch = saved_after_switch;
    if (shown) close_window();
    disarm();
    restore_preview_slots();
    slide_out(animated);
    toggle_selection_swap();
}

}  // namespace

void overlaid::open_font_editor() {
    font = selectors::font_object(*selectors::fonts.cursor);
    glyph = read_glyph(font, selectors::current_char);
    reset_on_open(state, glyph);
    // The environment's global keys go on working inside the editor.
    run_modal(Modal{&editor_panel, KEEP_ALL, open_editor, close_editor});
}

}  // namespace fonttools
