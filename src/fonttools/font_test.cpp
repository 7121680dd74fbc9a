// Font Test windows: one dialog with an input line; the window title, the line's colour
// (which picks the character-generator block) and the translation are what differ.
#include "fonttools/font_test.h"

#include "data/panel_ids.h"
#include "library/format.h"
#include "platform/bios_data.h"
#include "resident/translate.h"
#include "resident/translation_table.h"
#include "selectors/objects.h"
#include "selectors/selector.h"
#include "ui/dialog.h"

namespace fonttools {

using namespace ui;

namespace {

constexpr uint8_t CURRENT_FONT_COLOUR = 0x61;  // attribute bit 3 set: block 1
constexpr uint8_t SCREEN_FONT_COLOUR = 0x49;   // bit 3 clear: block 0
constexpr uint8_t TEST_PALETTE = 98, TEST_PALETTE_COUNT = 5;  // onto 2..6
constexpr uint8_t CAPS_LOCK = 0x40;
constexpr uint16_t LINE_LENGTH = 128;

char buffer[LINE_LENGTH];
InputLine line = {0, 0, 2, 3, buffer, 46, LINE_LENGTH, 0, 0};
uint8_t table[res::MAX_TABLE];
bool through_layout;  // Font Test (else BIOS Font Test)
bool translating;     // the layout is not all blanks

// The current layout's body (the Default Keyboard on the New entry) as the driver's table.
void load_table() {
    uint8_t body[lib::LAYOUT_BODY];
    selectors::layout_body(*selectors::keyboards.cursor, body);
    uint8_t non_blank;
    res::build_translation_table(body, table, non_blank);
    translating = non_blank != 0;
}

void typed(Panel*, const Event& ev, EventRecord*) {
    uint16_t k = ev.key;
    if (through_layout && translating)
        k = res::translate_keystroke(k, table, [] { return (bda::read8(VESK_BDA_OFF(kbd_flags)) & CAPS_LOCK) != 0; });
    type_char(k);
}

// The input line's editing keys; every other key, Enter included, goes to typed().
constinit const KeyEntry test_keys[] = {
    {key_input_left, key::LEFT}, {key_input_right, key::RIGHT},         {key_input_home, key::HOME},
    {key_input_end, key::END},   {key_input_del, key::DEL},             {key_input_backspace, key::BACKSPACE},
    {typed, key::ANY},           {nullptr, 0},
};

char t_close[] = "[\xFE]";
PanelItem test_items[] = {
    {0, close_item, nullptr, key::ESC, 2, 0, t_close},
};
const char font_test_title[] = "\xFF Font Test \0" "FontTest Editor:";
const char bios_test_title[] = "\xFF BIOS Font Test \0" "FontTest Editor:";
WindowDef test_window = {&frame_double, CENTRED, CENTRED, 50, 4, font_test_title};

void test_palette(Panel*) { swap_palette(2, TEST_PALETTE, TEST_PALETTE_COUNT); }

void test_after_open(Panel*) {
    for (char& c : buffer) c = ' ';
    line.colour = through_layout ? CURRENT_FONT_COLOUR : SCREEN_FONT_COLOUR;
    set_input_line(&line);
    if (through_layout) load_table();
    draw_input_line();
}

void test_on_close(Panel* p) {
    test_palette(p);
    hide_cursor();
}

Panel test_panel = {test_after_open, test_palette, test_on_close, 0,
                    panel_flag::CALLBACKS | panel_flag::DIALOG, test_keys, test_items, 1,
                    &test_window, nullptr, nullptr, 0, data::FONT_TEST};

}  // namespace

void overlaid::run_font_test(bool layout) {
    through_layout = layout;
    test_window.title = layout ? font_test_title : bios_test_title;
    run_modal(&test_panel);
}

}  // namespace fonttools
