// The DOS Tables window, the operations pull-down inside it, and the table window with its
// editor keys and mouse.
//
// Three panels: the window (Upcase Table, Sort Table; pulled-down mode in its data, so the
// operations of the current table open with it), the operations (their items lie inside
// the window's frame; opening them shows the table window) and the editor (a key list and
// the table's mouse area, opened by Edit Object: the focus is then on the table).
#include "dostables/dos_tables_window.h"

#include "data/panel_ids.h"
#include "dostables/table_editor.h"
#include "ui/dialog.h"

namespace dostables {

namespace {

using namespace ui;
using namespace ui::item_flag;

// The table window: row r lists the codes 16r..16r+15 from column 25, three cells each
// (the character, its table value, a blank) after a leading blank.
constexpr uint8_t TABLE_COL = 24, TABLE_ROW = 2, TABLE_WIDTH = 51, TABLE_ROWS = 16;
constexpr uint8_t CELLS_COL = TABLE_COL + 1, CELLS_ROW = TABLE_ROW + 1;
constexpr uint8_t CELLS_END_COL = CELLS_COL + 1 + 16 * 3, CELLS_END_ROW = CELLS_ROW + 16;
// The marked code's and the cursor code's colours (colour table 0xE6 and 0x30).
constexpr uint8_t MARK_COLOUR = 77, CURSOR_COLOUR = 78;

Panel* menu_bar;    // the opener of the window, whose pulled-down mode Return ends
bool table_shown;   // the table window is open above the DOS Tables window

WindowDef upcase_window = {&frame_double, TABLE_COL, TABLE_ROW, TABLE_WIDTH, TABLE_ROWS, " Upcase Table "};
WindowDef sort_window = {&frame_double, TABLE_COL, TABLE_ROW, TABLE_WIDTH, TABLE_ROWS, " Sort Table "};

void draw_code(uint8_t code, uint8_t attr) {
    uint8_t row = uint8_t(CELLS_ROW + code / 16), col = uint8_t(CELLS_COL + 3 * (code % 16));
    // The cell left of a code takes the code's background.
    uint8_t left = uint8_t((colour_of(colour::INTERIOR) & 0x0F) | (attr & 0xF0));
    uint16_t off = geometry.offset(col, row);
    put_cell(off, ' ', left);
    put_cell(uint16_t(off + 2), code, attr);
    put_cell(uint16_t(off + 4), has_entry(code) ? entry(code) : ' ', attr);
}

void draw_table() {
    if (!table_shown) return;
    hide_mouse();
    uint8_t code = 0;
    do draw_code(code, colour_of(colour::INTERIOR));
    while (++code);
    draw_code(editor.mark, colour_of(MARK_COLOUR));
    draw_code(editor.cursor, colour_of(CURSOR_COLOUR));
    show_mouse();
}

// A left click marks the code under the pointer; with the right button held it becomes the
// cursor code and is mapped, and the pointer follows the cursor.
void table_click(Panel*, const Event& ev, EventRecord*) {
    uint8_t code = uint8_t(16 * (ev.row - CELLS_ROW) + (ev.col - CELLS_COL) / 3);
    if (read_mouse().buttons & 0x02) {
        editor.cursor = code;
        map_cursor();
        set_mouse_position(uint8_t(CELLS_COL + 1 + 3 * (editor.cursor % 16)), uint8_t(CELLS_ROW + editor.cursor / 16));
    } else {
        editor.mark = code;
    }
    draw_table();
}

void register_table_area(Panel* p) {
    register_area(table_click, CELLS_COL, CELLS_ROW, CELLS_END_COL, CELLS_END_ROW, p);
}

// --- the editor --------------------------------------------------------------------------

void redraw_menus() {
    draw_items(&dos_tables_window);
    draw_items(&operations);
}

// The focus moves to the table and back: the selection colours change with it.
void editor_after_open(Panel* p) {
    register_table_area(p);
    toggle_selection_swap();
    redraw_menus();
}
void editor_on_close(Panel*) {
    toggle_selection_swap();
    redraw_menus();
}

void move(int8_t delta) {
    move_cursor(delta);
    draw_table();
}
void key_left(Panel*, const Event&, EventRecord*) { move(-1); }
void key_right(Panel*, const Event&, EventRecord*) { move(1); }
void key_up(Panel*, const Event&, EventRecord*) { move(-16); }
void key_down(Panel*, const Event&, EventRecord*) { move(16); }
void key_mark(Panel*, const Event&, EventRecord*) {
    mark_cursor();
    draw_table();
}
void key_map(Panel*, const Event&, EventRecord*) {
    map_cursor();
    draw_table();
}

constinit const KeyEntry editor_keys[] = {
    {key_left, key::LEFT}, {key_right, key::RIGHT}, {key_up, key::UP}, {key_down, key::DOWN},
    {key_mark, key::INS},  {key_map, key::ENTER},   {key_close, key::ESC}, {nullptr, 0},
};

// --- the operations ----------------------------------------------------------------------

void back_to_bar() {
    if (menu_bar) menu_bar->flags &= uint8_t(~panel_flag::PULLED_DOWN);
    close_panel(&operations);
    close_panel(&dos_tables_window);
}

void edit_item(Panel*, PanelItem*, uint16_t) { open_panel(&table_editor); }

void import_item(Panel*, PanelItem*, uint16_t) {
    Import result = import_from_dos();
    if (result == Import::wrong_size)
        message_box(editor.table == Table::upcase ? Box::no_dos_upcase_table : Box::no_dos_sort_table);
    draw_table();
}

void restore_item(Panel*, PanelItem*, uint16_t) {
    restore_default();
    draw_table();
}

void return_item(Panel*, PanelItem*, uint16_t) { back_to_bar(); }

// Left and Right in the operations open the editor and move at once.
void edit_left(Panel*, const Event&, EventRecord*) {
    open_panel(&table_editor);
    move(-1);
}
void edit_right(Panel*, const Event&, EventRecord*) {
    open_panel(&table_editor);
    move(1);
}

void operations_before_open(Panel*) { select_table(Table(dos_tables_window.current)); }

void operations_after_open(Panel* p) {
    table_shown = open_window(editor.table == Table::upcase ? upcase_window : sort_window);
    if (!table_shown) return;
    register_table_area(p);
    draw_table();
}

void operations_on_close(Panel*) {
    if (table_shown) close_window();
    table_shown = false;
}

char t_edit[] = " &Edit Object     ";
char t_import[] = " &Import from DOS ";
char t_restore[] = " Restore &Default ";
char t_return[] = " Return - ~Escape~ ";
PanelItem operation_items[] = {
    {0, edit_item, nullptr, key::letter(0x12, 'E'), 2, 4, t_edit},
    {0, import_item, nullptr, key::letter(0x17, 'I'), 2, 5, t_import},
    {0, restore_item, nullptr, key::letter(0x20, 'D'), 2, 6, t_restore},
    {0, return_item, nullptr, key::ESC, 2, 7, t_return},
};
constinit const KeyEntry operation_keys[] = {
    {key_prev, key::UP},       {key_next, key::DOWN},      {key_activate, key::ENTER},
    {edit_left, key::LEFT},    {edit_right, key::RIGHT},   {nullptr, 0},
};

// --- the window --------------------------------------------------------------------------

// Plain style: the alternate palette (and so no shadow) for this window and the table's.
void window_before_open(Panel*) {
    menu_bar = opener;
    swap_palette(2, colour::PLAIN_PALETTE, 12);
}
void window_on_close(Panel*) { swap_palette(2, colour::PLAIN_PALETTE, 12); }

void window_esc(Panel*, const Event&, EventRecord*) { back_to_bar(); }

constinit const KeyEntry window_keys[] = {
    {key_next, key::TAB}, {key_activate, key::ENTER}, {window_esc, key::ESC}, {nullptr, 0},
};

char t_upcase[] = " &Upcase Table    ";
char t_sort[] = " &Sort Table      ";
PanelItem window_items[] = {
    {CHILD, nullptr, &operations, key::letter(0x16, 'U'), 2, 1, t_upcase},
    {CHILD, nullptr, &operations, key::letter(0x1F, 'S'), 2, 2, t_sort},
};

#define VESK_SEPARATOR "\xC7" "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4" "\xB6"
const char window_text[] = "\xFF DOS Tables \0"
                           "\xFF\x00\x03\x03" VESK_SEPARATOR
                           "\xFF\x00\x08\x03" VESK_SEPARATOR
                           "\xFF\x02\x09\x04"
                           "Ins          mark\r"
                           "Enter         map\r"
                           "Click        mark\r"
                           "Right+Click   map";
#undef VESK_SEPARATOR
WindowDef window = {&frame_double, 1, 2, 21, 13, window_text};

}  // namespace

Panel table_editor = {editor_after_open, do_nothing_panel, editor_on_close, 0,
                      panel_flag::CALLBACKS | panel_flag::KEYS, editor_keys, nullptr, 0,
                      nullptr, nullptr, nullptr, 0, data::DOS_TABLE_EDITOR};

Panel operations = {operations_after_open, operations_before_open, operations_on_close, 0,
                    panel_flag::CALLBACKS | panel_flag::PULL_DOWN | panel_flag::FOREIGN_WINDOW,
                    operation_keys, operation_items, 4, &window, nullptr, nullptr, 0,
                    data::DOS_TABLE_PANEL};

Panel dos_tables_window = {do_nothing_panel, window_before_open, window_on_close, 0,
                           panel_flag::CALLBACKS | panel_flag::DIALOG | panel_flag::PULLED_DOWN,
                           window_keys, window_items, 2, &window, nullptr, nullptr, 0,
                           data::DOS_TABLES_WINDOW};

}  // namespace dostables
