// The Scale Font dialog: the pending font behind the library's terminator, recomputed on
// every change of a parameter and shown in the ASCII table; OK links it into the library.
#include "data/panel_ids.h"
#include "data/settings_block.h"
#include "fonttools/font_tools.h"
#include "fonttools/scaler.h"
#include "library/format.h"
#include "library/store.h"
#include "selectors/ascii_table.h"
#include "selectors/objects.h"
#include "selectors/selector.h"
#include "ui/dialog.h"

namespace fonttools {

using namespace ui;

namespace {

constexpr uint8_t PARAMS = 5, VALUE_COL = 18, FIRST_ROW = 5;
constexpr uint8_t NAME_COLOUR = 81;

ScaleParams params;
FarPtr source;   // the current font's data position
FarPtr pending;  // the pending record (the library's terminator)
bool accepted;

char name_buffer[NAME_TEXT + NAME_PADDING];
InputLine name_line = {input_flag::REPLACE_FIRST, NAME_COLOUR, 2, 3, name_buffer, 22, sizeof name_buffer, 0, 0};

WindowDef processing = {&frame_double, CENTRED, 6, 40, 3,
                        "\xFF Processing... \0"
                        "Scaling font, please wait..."};

// The pending record: kind without the mark and the name from the current font, then the
// target height and the scaled glyphs. Its length word stays the terminator's 0.
void recompute() {
    bool shown = open_window(processing);
    FarPtr from = source - lib::DATA_OFFSET;
    (pending + 2).write8(uint8_t((from + 2).read8() & ~lib::KIND_MARKED));
    far_move(pending + lib::RECORD_HEADER, from + lib::RECORD_HEADER, lib::NAME_SIZE);
    scale_font(source, pending + lib::DATA_OFFSET, params, data::settings_block.char_marks);
    if (shown) close_window();
    selectors::show_font(pending + lib::DATA_OFFSET);
}

void draw_values() {
    const uint8_t* v[PARAMS] = {&params.skip_start, &params.insert_start, &params.skip_end,
                                &params.insert_end, &params.height};
    for (uint8_t i = 0; i < PARAMS; ++i) {
        char text[3] = {char('0' + *v[i] / 10 % 10), char('0' + *v[i] % 10), 0};
        write_window_text(colour::INTERIOR, VALUE_COL, uint8_t(FIRST_ROW + 2 * i), text);
    }
}

void initial_name(char* out) {
    // "s_" and the first 14 characters of the current font's name.
    out[0] = 's';
    out[1] = '_';
    selectors::read_far(out + 2, source - lib::NAME_SIZE, lib::NAME_SIZE - 2);
}

void accept(Panel* p, const Event&, EventRecord*) {
    // The name, the length word that links the font in as the last object, a new
    // terminator behind it.
    selectors::write_far(pending + lib::RECORD_HEADER, name_buffer, lib::NAME_SIZE);
    uint16_t length = lib::font_payload(params.height);
    pending.write16(length);
    lib::write_terminator(pending + lib::RECORD_HEADER + length);
    accepted = true;
    close_panel(p);
}
void ok_item(Panel* p, PanelItem*, uint16_t) { accept(p, Event{}, nullptr); }

void param_item(Panel*, PanelItem* it, uint16_t);

char t_close[] = "[\xFE]", t_ok[] = "  Ok  ", t_cancel[] = " Cancel ", t_minus[] = " - ", t_plus[] = " + ";

constexpr uint8_t ARROW = item_flag::BUTTON | item_flag::ON_PRESS;
// " - " one column right of 13, which "Insert@Start:" (13 characters from column 1) reaches.
constexpr uint8_t MINUS_COL = 14, PLUS_COL = 20;
constexpr uint8_t FIRST_PARAM_ITEM = 3;

PanelItem items[] = {
    {0, close_item, nullptr, key::ESC, 2, 0, t_close},
    {item_flag::BUTTON, ok_item, nullptr, 0, 3, 15, t_ok},
    {item_flag::BUTTON, close_item, nullptr, 0, 14, 15, t_cancel},
    // Decrease and increase of each parameter, by key or button.
    {ARROW, param_item, nullptr, key::DOWN, MINUS_COL, 5, t_minus},
    {ARROW, param_item, nullptr, key::UP, PLUS_COL, 5, t_plus},
    {ARROW, param_item, nullptr, key::DEL, MINUS_COL, 7, t_minus},
    {ARROW, param_item, nullptr, key::INS, PLUS_COL, 7, t_plus},
    {ARROW, param_item, nullptr, key::PGUP, MINUS_COL, 9, t_minus},
    {ARROW, param_item, nullptr, key::PGDN, PLUS_COL, 9, t_plus},
    {ARROW, param_item, nullptr, key::END, MINUS_COL, 11, t_minus},
    {ARROW, param_item, nullptr, key::HOME, PLUS_COL, 11, t_plus},
    {ARROW, param_item, nullptr, key::GRAY_MINUS, MINUS_COL, 13, t_minus},
    {ARROW, param_item, nullptr, key::GRAY_PLUS, PLUS_COL, 13, t_plus},
};
// The dialog runs with the help and macro keys.
constexpr uint16_t KEEPS[] = {key::F1, key::CTRL_PGUP, key::CTRL_PGDN, key::F9, key::F10, 0};

WindowDef window = {&frame_double, 1, 3, 26, 16,
                    "\xFF Scale Font \0"
                    "Enter New Font Name:"
                    "\xFF\x01\x05\x04" "Skip@Start:"
                    "\xFF\x01\x07\x04" "Insert@Start:"
                    "\xFF\x01\x09\x04" "Skip@End:"
                    "\xFF\x01\x0B\x04" "Insert@End:"
                    "\xFF\x01\x0D\x04" "FontYSize:"};

void after_open(Panel* p) {
    input_dialog_after_open(p);
    draw_values();
}

InputDialog dialog = {
    {after_open, input_dialog_before_open, input_dialog_on_close, 0, panel_flag::CALLBACKS | panel_flag::DIALOG,
     keys_input_line, items, sizeof items / sizeof items[0], &window, nullptr, nullptr, 0, data::SCALE_FONT},
    &name_line, accept, initial_name, nullptr};

void param_item(Panel*, PanelItem* it, uint16_t) {
    uint8_t i = uint8_t(it - items - FIRST_PARAM_ITEM);
    if (!adjust_param(params, ScaleParam(i / 2), i & 1)) return;
    recompute();
    draw_values();
    draw_input_line();
}

}  // namespace

void overlaid::open_scale_dialog() {
    if (lib::library_count(lib::KIND_FONT) >= lib::MAX_OBJECTS_PER_KIND) {
        message_box(Box::too_many_items);
        return;
    }
    // The pending font may become 32 lines high.
    if (!lib::library_has_room(lib::RECORD_HEADER + lib::font_payload(MAX_SCALE_HEIGHT))) {
        message_box(Box::library_full);
        return;
    }
    source = selectors::font_object(*selectors::fonts.cursor);
    pending = lib::library_end();
    params = {0, 0, 0, 0, uint8_t(source.read16())};
    accepted = false;
    recompute();
    run_modal(&dialog.panel, KEEPS);
    name_buffer[0] = 0;
}

}  // namespace fonttools
